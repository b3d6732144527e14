// Settings validation: a settings record made fit for this machine before it reaches the display.
// Validation never fails: each field that the machine cannot honour is repaired (the monitor, the
// window's size and place, the full-screen mode, the quality limits of the device) and each repair
// writes one "[Validate Settings]" line to the port log.
#pragma once

struct PortSettings;

// _Out gets the validated copy of _In (the two may be one record); returns _Out. Also records the
// desktop's own mode (SetPortDesktopMode) and creates the root value "Run32Bit" (0) when missing;
// with it set, Mantle is off.
PortSettings& ValidatePortSettings(PortSettings& _Out, const PortSettings& _In);
