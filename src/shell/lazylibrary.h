#pragma once

#include "shell/failure.h"

#include <QLibrary>
#include <QString>

// A system library loaded the first time one of its functions is wanted, not when the program
// starts: the libraries of sound files and zip archives, with what they pull in, would otherwise cost
// every start of the editor their loading, for a WAV export or a compressed score it may never see.
// The library is named by its file name and major version, as the package installs it.
class LazyLibrary {
public:
    LazyLibrary(const char* name, int version) : m_library(QString::fromLatin1(name), version) {}

    // The function of that name, as the type of the header's declaration; throws Failure 68 naming
    // the library when it cannot be loaded or lacks the function.
    template <class Function>
    Function* function(const char* symbol, Function* /*declared*/) {
        if (!m_library.isLoaded() && !m_library.load())
            throw Failure(Failure::DeviceUnavailable,
                          QStringLiteral("The library %1 cannot be loaded: %2")
                              .arg(m_library.fileName(), m_library.errorString()));
        auto* f = reinterpret_cast<Function*>(m_library.resolve(symbol));
        if (!f)
            throw Failure(Failure::DeviceUnavailable,
                          QStringLiteral("The library %1 has no %2").arg(m_library.fileName(), QLatin1String(symbol)));
        return f;
    }

private:
    QLibrary m_library;
};

// lazyCall(library, sf_close)(sound): the function of the header, from the library loaded on demand.
#define CANTORIX_LAZY(library, name) ((library).function(#name, static_cast<decltype(&name)>(nullptr)))
