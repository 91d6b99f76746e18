// The static plug-ins that Kalvo.scr imports, linked the very way the program
// links them (kalvo_import_static_plugins): exactly eight, registered before
// main, in the order of the program's table, each with its class name, the
// toolkit interface it serves, its keys and MIME types, built for release.
// Prints every check that failed; exit code 0 only when all of them held.
#include "checks.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPluginLoader>
#include <QStaticPlugin>
#include <QStringList>

#include <cstdio>

namespace {

using checks::check;

const char *const platformInterface = "org.qt-project.Qt.QPA.QPlatformIntegrationFactoryInterface.5.3";
const char *const imageInterface = "org.qt-project.Qt.QImageIOHandlerFactoryInterface";

struct Expected
{
    const char *className;
    const char *interface;
    QStringList keys;
    QStringList mimeTypes;
};

QStringList strings(const QJsonValue &value)
{
    QStringList list;
    for (const QJsonValue &v : value.toArray())
        list << v.toString();
    return list;
}

void compare(const QString &got, const QString &expected, const char *what, int index)
{
    if (got != expected) {
        checks::fail();
        std::printf("FAILED: plug-in %d, %s: got \"%s\", expected \"%s\"\n", index + 1, what,
                    qPrintable(got), qPrintable(expected));
    }
}

} // namespace

int main()
{
    const Expected table[] = {
        {"QWindowsIntegrationPlugin", platformInterface, {"windows"}, {}},
        {"QDDSPlugin", imageInterface, {"dds"}, {"image/x-dds"}},
        {"QICNSPlugin", imageInterface, {"icns"}, {"image/x-icns"}},
        // Qt 5.15's handler lists its MIME type once for each key, as the
        // TIFF handler does.
        {"QICOPlugin", imageInterface, {"ico", "cur"}, {"image/vnd.microsoft.icon", "image/vnd.microsoft.icon"}},
        {"QTgaPlugin", imageInterface, {"tga"}, {"image/x-tga"}},
        {"QTiffPlugin", imageInterface, {"tiff", "tif"}, {"image/tiff", "image/tiff"}},
        {"QWbmpPlugin", imageInterface, {"wbmp"}, {"image/vnd.wap.wbmp"}},
        {"QWebpPlugin", imageInterface, {"webp"}, {"image/webp"}},
    };
    const int count = int(sizeof table / sizeof table[0]);

    const QVector<QStaticPlugin> plugins = QPluginLoader::staticPlugins();
    if (plugins.size() != count) {
        checks::fail();
        std::printf("FAILED: %d static plug-ins registered, expected %d\n", plugins.size(), count);
    }
    for (int i = 0; i < plugins.size() && i < count; ++i) {
        const QJsonObject meta = plugins[i].metaData();
        const QJsonObject own = meta.value(QStringLiteral("MetaData")).toObject();
        compare(meta.value(QStringLiteral("className")).toString(), QString::fromLatin1(table[i].className),
                "class name", i);
        compare(meta.value(QStringLiteral("IID")).toString(), QString::fromLatin1(table[i].interface),
                "interface", i);
        compare(strings(own.value(QStringLiteral("Keys"))).join(','), table[i].keys.join(','), "keys", i);
        compare(strings(own.value(QStringLiteral("MimeTypes"))).join(','), table[i].mimeTypes.join(','),
                "MIME types", i);
        check(!meta.value(QStringLiteral("debug")).toBool(true), "built for release");
        check(plugins[i].instance() != nullptr, "the plug-in's instance is there");
    }
    return checks::report();
}
