/*
 * Finds the sound module's library, calls its entry function and hands out the AudioSystem it
 * returns. system() keeps the result of a single load() over folders(), while load() itself
 * searches anew at each call.
 */
#include "sound/audiooutput.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

const char* const AudioModule::FileName = "libcantorix-audio.so";

QStringList AudioModule::folders() {
    const QString here = QCoreApplication::applicationDirPath();
    return {here, QDir::cleanPath(here + QStringLiteral("/../" CANTORIX_AUDIO_MODULE_SUBDIR))};
}

AudioSystem* AudioModule::load(const QStringList& folders, QString* why) {
    QString path;
    // A file that exists but fails to load ends the search too; later folders are not tried.
    for (const QString& folder : folders) {
        const QString candidate = QDir(folder).filePath(QLatin1String(FileName));
        if (QFileInfo::exists(candidate)) {
            path = candidate;
            break;
        }
    }
    if (path.isEmpty()) {
        if (why)
            *why = QStringLiteral("The sound module %1 is missing from %2")
                       .arg(QLatin1String(FileName), folders.join(QStringLiteral(" and ")));
        return nullptr;
    }
    // Never unloaded: streams retired by a player live on in it a while.
    QLibrary library(path);
    using Entry = AudioSystem* (*)();
    // resolve() loads the library first, so null means that either the load or the lookup failed.
    const auto entry = reinterpret_cast<Entry>(library.resolve(CANTORIX_AUDIO_ENTRY));
    AudioSystem* system = entry ? entry() : nullptr;
    if (!system && why) *why = QStringLiteral("The sound module cannot be loaded: %1").arg(library.errorString());
    return system;
}

AudioSystem* AudioModule::system(QString* why) {
    static QString problem;
    // Runs once; problem is declared first because load() writes the reason into it for later
    // callers.
    static AudioSystem* const loaded = load(folders(), &problem);
    if (!loaded && why) *why = problem;
    return loaded;
}
