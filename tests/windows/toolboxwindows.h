#pragma once

// The staff editor and the PIC interface window over one module, for the window tests.
#include "support/compilefixtures.h"

#include "score/pitchdisplay.h"
#include "shell/dialogs.h"
#include "support/recordingfailurereporter.h"
#include "support/scripteddialogs.h"
#include "windows/cantorixtoolbox.h"
#include "windows/drawscreen.h"
#include "windows/wirewindows.h"

#include <QFile>
#include <QPushButton>
#include <QTest>

#include <memory>

// The staff editor and the PIC interface window over one module, with a page of the theme folder
// loaded as the DIR button would leave it.
struct Windows {
    Fixtures::WorkFolder work;
    ScriptedDialogs dialogs;
    CantorixModule module;
    RecordingFailureReporter failures{module};
    std::unique_ptr<DrawScreen> editor;
    std::unique_ptr<CantorixToolbox> toolbox;

    Windows() {
        module.dialogs = &dialogs;
        module.failures = &failures;
        module.SelIndex = 1;
        module.selectedPath() = QStringLiteral("No File Selected Yet");
        module.ComPort = 2;
        module.BaudRate = 9600;
        module.SelectedSymbol = 5;
        editor = std::make_unique<DrawScreen>(module);
        editor->AdjustLines();
        CalcFreq(module);
        toolbox = std::make_unique<CantorixToolbox>(module);
        wireWindows(*editor, nullptr, toolbox.get());
    }
    void load(const QString& name) {
        module.selectedPath() = work.theme(name);
        module.selectedName() = name;
        editor->LoadPage();
    }
    // The sample theme's first page as the theme WALTZ.
    void sampleTheme() {
        QFile::copy(QStringLiteral(CANTORIX_SOURCE_DIR "/examples/SAMPLE01.TXT"),
                    work.theme(QStringLiteral("WALTZ01.TXT")));
        load(QStringLiteral("WALTZ01.TXT"));
    }
    void click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
};
