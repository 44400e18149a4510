/*
 * Lets the user give the connected keyboard a nickname, and words which keyboard other boxes are
 * about. NameToviView is the box's content: a prompt, a text field and OK and Cancel buttons,
 * which all report through its onOk and onCancel callbacks. NameTovi holds at most one Window
 * around that view and opens it for the serial connected at that moment. On OK it writes the
 * nickname to the host's settings, saves them, refreshes the page and notifies listeners.
 * whichTovi reads the same settings and the backup folders to decide whether a message must say
 * which keyboard it concerns.
 */
#include "pages/info/NameTovi.h"
#include "pages/info/InfoTexts.h"
#include "pages/info/ToviClass.h"
#include "pages/PageHost.h"
#include "model/BackupStore.h"

#include <set>

namespace tovi
{
    namespace
    {
        namespace layout
        {
            // Fixed pixel boxes within the 420 by 150 content: each row starts at x 16, and Cancel
            // ends at 314 + 90 = 404, leaving the same 16 pixels on the right.
            constexpr int width = 420, height = 150;
            const juce::Rectangle<int> prompt { 16, 12, 388, 44 };
            const juce::Rectangle<int> nameField { 16, 62, 388, 26 };
            const juce::Rectangle<int> okButton { 212, 106, 90, 26 };
            const juce::Rectangle<int> cancelButton { 314, 106, 90, 26 };
        }

        const juce::Colour windowColour { 0xfff8f8f8 };

        bool looksLikeSerial (const juce::String& name)
        {
            // A backup folder counts as some keyboard's only if its name is exactly 24 hexadecimal
            // digits in either case; a folder named Old, or one of 23 digits, is ignored.
            return name.length() == 24 && name.containsOnly ("0123456789ABCDEFabcdef");
        }
    }

    //==============================================================================
    NameToviView::NameToviView (const juce::String& serial, const juce::String& currentName)
        : prompt (infoTexts::nameDialogPrompt (serial))
    {
        setName ("nameTovi");
        setTitle (infoTexts::nameDialogTitle());
        setDescription (prompt);

        nameField.setComponentID ("nameField");
        nameField.setTitle (infoTexts::nameCaption());
        nameField.setDescription (prompt);
        // Caps typing at KeyboardNames::maxLength characters.
        nameField.setInputRestrictions (KeyboardNames::maxLength);
        nameField.setText (currentName, false);
        nameField.selectAll();
        // Return and Escape in the field do what the buttons do, and each checks that its callback
        // is set, so a view nobody wired does nothing.
        nameField.onReturnKey = [this] { if (onOk) onOk (nameField.getText()); };
        nameField.onEscapeKey = [this] { if (onCancel) onCancel(); };
        addAndMakeVisible (nameField);

        okButton.setButtonText (infoTexts::okButton());
        cancelButton.setButtonText (infoTexts::cancelButton());
        okButton.setComponentID ("okButton");
        cancelButton.setComponentID ("cancelButton");
        okButton.addShortcut (juce::KeyPress (juce::KeyPress::returnKey));
        cancelButton.addShortcut (juce::KeyPress (juce::KeyPress::escapeKey));
        // Copies the field's handlers, so these lines must come after them; assigning earlier
        // would copy empty functions.
        okButton.onClick = nameField.onReturnKey;
        cancelButton.onClick = nameField.onEscapeKey;
        addAndMakeVisible (okButton);
        addAndMakeVisible (cancelButton);

        setWantsKeyboardFocus (false);
        setSize (layout::width, layout::height);
    }

    void NameToviView::paint (juce::Graphics& g)
    {
        g.fillAll (windowColour);
        g.setColour (juce::Colours::black);
        g.setFont (juce::Font (14.0f));
        g.drawFittedText (prompt, layout::prompt, juce::Justification::topLeft, 3);
    }

    void NameToviView::resized()
    {
        nameField.setBounds (layout::nameField);
        okButton.setBounds (layout::okButton);
        cancelButton.setBounds (layout::cancelButton);
    }

    //==============================================================================
    class NameTovi::Window final : public juce::DialogWindow
    {
    public:
        Window (NameToviView* view, juce::Component& around)
            : juce::DialogWindow (infoTexts::nameDialogTitle(), windowColour, true, true)
        {
            setUsingNativeTitleBar (true);
            setContentOwned (view, true);
            centreAroundComponent (&around, getWidth(), getHeight());
        }

        // The content is the NameToviView handed to setContentOwned in the constructor, and the
        // window owns and deletes it.
        NameToviView& getView() const       { return *dynamic_cast<NameToviView*> (getContentComponent()); }
        // The title bar's close button acts as Cancel, so every way out of the box passes through
        // NameTovi::closeDialog.
        void closeButtonPressed() override  { if (getView().onCancel) getView().onCancel(); }
    };

    //==============================================================================
    NameTovi::NameTovi (ToviClass& owner, PageHost* host)
        : page (owner), pageHost (host)
    {
    }

    NameTovi::~NameTovi() = default;

    KeyboardNames NameTovi::names() const
    {
        auto* settings = pageHost != nullptr ? pageHost->getSettings() : nullptr;
        return settings != nullptr ? KeyboardNames::readFrom (*settings) : KeyboardNames();
    }

    juce::String NameTovi::connectedSerial() const
    {
        // A setup file's stand-in answers as a keyboard would, but is none to name.
        using Connection = KeyboardLink::Connection;
        const auto* link = page.keyboardLink();
        // Any other connection state gives an empty serial, which makes showDialog do nothing and
        // aboutConnectedTovi return its text unchanged.
        if (link == nullptr || (link->getConnection() != Connection::normal && link->getConnection() != Connection::bootLoader))
            return {};
        return link->getIdentity().serial.trim();
    }

    juce::String NameTovi::whichTovi() const
    {
        const auto serial = connectedSerial();
        if (serial.isEmpty())
            return {};

        const auto known = names();
        const auto nickname = known.getNickname (serial);
        const auto shortSerial = KeyboardNames::shortSerial (serial);
        if (nickname.isNotEmpty())
            return infoTexts::namedTovi (nickname, shortSerial);

        // Another Tovi the user has met: a name given to it, or a folder of its backups.
        bool another = false;
        // Example: if the settings name only this serial and the one backup folder carries this
        // serial, another stays false and the result is empty, so messages carry no heading.
        for (const auto& named : known.getSerials())
            another = another || ! named.equalsIgnoreCase (serial);
        for (const auto& folder : page.setups.backupRoot.findChildFiles (juce::File::findDirectories, false))
            another = another || (looksLikeSerial (folder.getFileName()) && ! folder.getFileName().equalsIgnoreCase (serial));

        return another ? infoTexts::unnamedTovi (shortSerial) : juce::String();
    }

    juce::String NameTovi::aboutConnectedTovi (const juce::String& text) const
    {
        const auto which = whichTovi();
        return which.isEmpty() ? text : infoTexts::aboutTovi (which, text);
    }

    void NameTovi::showDialog()
    {
        const auto serial = connectedSerial();
        if (serial.isEmpty())
            return;

        // One box at a time, for the Tovi connected when it opened.
        closeDialog();
        auto view = std::make_unique<NameToviView> (serial, names().getNickname (serial));
        // serial is captured by value, so the name goes to the keyboard the box opened for, even
        // if another connects while it is open.
        view->onOk = [this, serial] (const juce::String& name)
        {
            store (serial, name);
            closeDialog();
        };
        view->onCancel = [this] { closeDialog(); };
        window = std::make_unique<Window> (view.release(), page);
        window->setVisible (true);
        window->toFront (true);
        window->getView().nameField.grabKeyboardFocus();
    }

    NameToviView* NameTovi::getView() const
    {
        return window != nullptr ? &window->getView() : nullptr;
    }

    void NameTovi::closeDialog()
    {
        // Called from the box's own buttons: it goes once they have returned.
        if (window == nullptr)
            return;
        window->setVisible (false);
        // Ownership moves into a shared_ptr held by an empty lambda; the window is destroyed once
        // the message loop has run and dropped that lambda, after the clicked button's handler has
        // returned.
        juce::MessageManager::callAsync ([closing = std::shared_ptr<Window> (window.release())] {});
    }

    void NameTovi::store (const juce::String& serial, const juce::String& name)
    {
        auto* settings = pageHost != nullptr ? pageHost->getSettings() : nullptr;
        if (settings == nullptr)
            return;

        auto kept = KeyboardNames::readFrom (*settings);
        kept.setNickname (serial, name);
        kept.writeTo (*settings);
        // At once: tovi-rivi-cli reads the same file, and a run that ends abruptly keeps it.
        settings->saveIfNeeded();

        // The page redraws its shown name before listeners hear of the change, all before store
        // returns.
        page.showKeyboardName();
        sendSynchronousChangeMessage();
    }
}
