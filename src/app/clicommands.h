#pragma once

#include <QStringList>

// Subcommands of cantorix-cli. Each gets the arguments after its name and returns the exit status.
int runCompile(const QStringList& args);
int runDecode(const QStringList& args);
int runSend(const QStringList& args);
