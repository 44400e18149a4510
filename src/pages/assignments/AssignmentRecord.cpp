/*
 * Defines the shared table; as a static array, every record's bytes start at zero.
 */
#include "pages/assignments/AssignmentRecord.h"

namespace tovi
{
    AssignmentRecord assignmentTable[numControls];
}
