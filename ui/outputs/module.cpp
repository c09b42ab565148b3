// The outputs plugin: the program finds it by its interface id (ui/resultoutputs.h) and its metadata, which
// names the version of the program it was built with (outputs.json).
#include "ui/outputs/outputs.h"

#include <QObject>

namespace jaravel {

class OutputsPlugin final : public QObject, public Outputs {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID JaravelResultOutputs_iid FILE "outputs.json")
    Q_INTERFACES(jaravel::ResultOutputs)
};

} // namespace jaravel

#include "module.moc"
