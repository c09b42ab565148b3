// What the windows draw and print through, given to them by their owner. The window program gives nothing
// and gets the outputs plugin, loaded the first time one of them is needed (ui/resultoutputs.h), with the
// system's printers it brings. Tests and benchmarks that link the outputs code give that code's outputs
// (linkedOutputs(), ui/outputs/outputs.h) and printers of their own.
#pragma once

namespace jaravel {

class Printers;
class ResultOutputs;
class WindowDialogs;

struct WindowOutputs {
    ResultOutputs* outputs = nullptr; // null: the plugin
    Printers* printers = nullptr;     // null: the outputs' system printers

    // The outputs given, or the plugin; null when it cannot be loaded, after telling the user why.
    ResultOutputs* get(WindowDialogs& dialogs) const;
    // The printers given, or the system's printers of `loaded`.
    Printers& printersOf(ResultOutputs& loaded) const;
};

} // namespace jaravel
