#pragma once

namespace tovi
{
    // What the connected keyboard's firmware can do, as named flags: the one place that
    // compares firmware versions. Versions are floats compared strictly, so a keyboard that
    // reports exactly a threshold has what "newer than" it brings only where the flag says
    // "from" it. A version of 0 means "not known yet".
    struct Capabilities
    {
        static Capabilities forFirmware (float version) noexcept;

        // Anything but 0: the keyboard has told its version.
        bool versionKnown = false;

        // Newer than 1.15: 31 assignment records and per-key curves, an editable on/off curve,
        // an aftertouch type and transpose in the global options word (the legacy channel
        // segment gives way), and a factory reset that names what it resets.
        bool assignmentRecords = false;
        bool onOffCurve = false;
        bool afterTouchTypeAndTranspose = false;
        bool factoryResetScope = false;

        // Older than 1.15: one velocity curve for the whole keyboard, chosen on the velocity
        // page. A keyboard reporting exactly 1.15 has neither this nor the flags above.
        bool singleKeyboardCurve = false;

        // Newer than 1.25: the first aftertouch value and "follows curve" options.
        bool afterTouchFirstValueOptions = false;

        // From 1.35 on: the hard filter of the AD converter.
        bool hardFilter = false;

        // Newer than 1.55: the AD converter's speed setting.
        bool adcSpeedSetting = false;
    };
}
