#pragma once

#include <QList>
#include <QString>

class QWidget;

// The staff editor's keys as the user reads them: the table of Help, Keys, and of the README, which
// a test holds to this one.
namespace KeyHelp {

struct Row {
    QString keys;
    QString does;
};

const QList<Row>& rows();

// The table in a window of its own, made once under the editor and shown again after that.
QWidget* window(QWidget* editor);

} // namespace KeyHelp
