#pragma once

#include <QCommandLineParser>
#include <QString>

#include <optional>

// Numbers as every command of cantorix-cli takes them: a decimal ("0.5") or a fraction of two ("1/2",
// "3/4"), so that a rest length or a tempo reads the same in each.
namespace CliOptions {

// Nothing when the text is neither, or the number is not finite.
std::optional<double> number(const QString& text);
// A number above 0.
std::optional<double> positive(const QString& text);

// The option's number above 0 into value, when it is given; false with the message to refuse it with
// when it is no such number.
bool positive(const QCommandLineParser& parser, const QString& name, double& value, QString& error);

} // namespace CliOptions
