// Plugins that the program must refuse in place of its outputs plugin, one built for each value of
// OTHER_PLUGIN: 1 an older number of the outputs' interface, 2 the interface of another version of the
// program, 3 another interface altogether, 4 the outputs' interface id over an object that does not
// implement it. None has any code the program could call.
#include <QObject>
#include <QtPlugin>

class OtherPlugin : public QObject {
    Q_OBJECT
#if OTHER_PLUGIN == 1
    Q_PLUGIN_METADATA(IID "io.github.jaravel.Outputs/1.1" FILE "thisversion.json")
#elif OTHER_PLUGIN == 2
    Q_PLUGIN_METADATA(IID "io.github.jaravel.Outputs/1.2" FILE "otherversion.json")
#elif OTHER_PLUGIN == 3
    Q_PLUGIN_METADATA(IID "org.example.Other/1" FILE "thisversion.json")
#else
    Q_PLUGIN_METADATA(IID "io.github.jaravel.Outputs/1.2" FILE "thisversion.json")
#endif
};

#include "otherplugin.moc"
