/*
 * Resolves a window's outputs first and its printers second: get() may return null, so check its
 * result before passing it to printersOf().
 */
#include "ui/windowoutputs.h"

#include "ui/resultoutputs.h"
#include "ui/windowdialogs.h"

namespace jaravel {

ResultOutputs* WindowOutputs::get(WindowDialogs& dialogs) const {
    if (outputs)
        return outputs;
    QString error;
    ResultOutputs* plugin = outputsPlugin(&error);
    if (!plugin)
        dialogs.showError(outputsMissingMessage(error));
    return plugin;
}

Printers& WindowOutputs::printersOf(ResultOutputs& loaded) const {
    // The two pointers are independent: printers given by the owner are used even when `loaded` is
    // the plugin.
    return printers ? *printers : loaded.systemPrinters();
}

} // namespace jaravel
