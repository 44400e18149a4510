"""What passes between the editor and the simulated keyboard, as the simulator logs it: one
message a line, "> " for what the editor sent and "< " for what the keyboard answered, each
as hex bytes ("> F0 00 20 63 0F 00 07 ... F7"). Setup files hold the same messages as bytes."""
import json
import os

from .failure import fail

HEADER = "F0 00 20 63 0F 00"
IDENTITY_REQUEST = HEADER + " 00 F7"
WRITE_PREFIX = "> " + HEADER + " 09 "
WRITE_ACK_PREFIX = "< " + HEADER + " 4A "

# The firmware upgrade: the image's blocks, the end of programming, and the factory reset
# that follows an upgrade.
BLOCK = "> " + HEADER + " 05 "
PROGRAM_END = "> " + HEADER + " 06 "
FACTORY_RESET = "> " + HEADER + " 0B 11 F7"
IMAGE_BLOCKS = 384


def _parameter_map():
    """The keyboard's parameters from parameters.json beside this file (a model test holds
    it against the parameter table): the word count of each index, the index at each device
    address, and the order of a read-all on firmware newer than 1.15."""
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "parameters.json")) as f:
        table = json.load(f)
    parameters = table["parameters"]
    return ([p["words"] for p in parameters],
            {int(p["address"], 16): p["index"] for p in parameters},
            table["readAllAbove115"])


COUNTS, ADDRESSES, READ_ALL_ABOVE_115 = _parameter_map()


def decode_group(groups):
    """A 32-bit word from its five 7-bit groups, lowest first."""
    b = groups
    return (b[0] & 0x0F) | (b[1] << 4) | (b[2] << 11) | (b[3] << 18) | (b[4] << 25)


def count(lines, prefix):
    return sum(1 for l in lines if l.startswith(prefix))


def read_requests(lines):
    """Parameter indexes of the read requests in the log, in order."""
    indexes = []
    for line in lines:
        if line.startswith("> " + HEADER + " 07 "):
            data = [int(x, 16) for x in line[2:].split()]
            indexes.append(ADDRESSES.get(decode_group(data[8:13]), -1))
    return indexes


def read_replies(lines):
    return [l for l in lines if l.startswith("< " + HEADER + " 47")]


def writes(lines):
    """(index, words) of every write request in the log, in order."""
    found = []
    for line in lines:
        if line.startswith(WRITE_PREFIX):
            data = [int(x, 16) for x in line[2:].split()]
            index, length = data[7], data[8]
            found.append((index, [decode_group(data[9 + 5 * k: 14 + 5 * k]) for k in range(length)]))
    return found


def record_of(words):
    """The five bytes of an assignment record from its two words."""
    w0, w1 = words
    return [w0 & 0xFF, (w0 >> 8) & 0xFF, (w0 >> 16) & 0xFF, (w0 >> 24) & 0xFF, w1 & 0xFF]


def write_messages(lines):
    """Every write request in the log, as its message ("F0 00 ... F7"), in order."""
    return [l[2:] for l in lines if l.startswith(WRITE_PREFIX)]


def write_index(message):
    return int(message.split()[7], 16)


def write_value(message):
    """The first word a write message carries."""
    return decode_group([int(x, 16) for x in message.split()[9:14]])


def messages(data):
    """The SysEx messages in bytes, each as the simulator logs it ("F0 00 ... F7")."""
    found, start = [], 0
    for position, byte in enumerate(data):
        if byte == 0xF7:
            found.append(" ".join("%02X" % b for b in data[start:position + 1]))
            start = position + 1
    if start != len(data):
        fail("%d bytes after the last message in the setup file" % (len(data) - start))
    return found
