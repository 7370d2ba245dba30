#pragma once

// The parts of one upload over the real serial code to a simulator: a temporary folder, a module with
// scripted dialogs and recorded failures, the link, the upload with its signals recorded, and the
// simulator once a test starts one. Test classes derive from it and call setUp and tearDown from their
// init and cleanup slots.
#include "support/scripteddialogs.h"
#include "link/qtseriallink.h"
#include "link/upload.h"
#include "support/playersim.h"
#include "support/uploadrig.h"

#include <QObject>
#include <QTemporaryDir>

#include <memory>

class SimulatedUpload : public QObject {
protected:
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<CantorixModule> module;
    std::unique_ptr<ScriptedDialogs> dialogs;
    std::unique_ptr<RecordingReporter> failures;
    std::unique_ptr<QtSerialLink> link;
    std::unique_ptr<Upload> upload;
    std::unique_ptr<PlayerSim> sim;
    UploadRecord record;

    // Port 1 is the port used; a test points it at its simulator.
    bool setUp() {
        dir = std::make_unique<QTemporaryDir>();
        if (!dir->isValid()) return false;
        module = std::make_unique<CantorixModule>();
        dialogs = std::make_unique<ScriptedDialogs>();
        failures = std::make_unique<RecordingReporter>(*module);
        module->dialogs = dialogs.get();
        module->failures = failures.get();
        module->ComPort = 1;
        link = std::make_unique<QtSerialLink>();
        upload = std::make_unique<Upload>(*module, *link);
        record = UploadRecord{};
        record.attach(*upload);
        return true;
    }
    void tearDown() {
        upload.reset();
        link.reset();
        sim.reset();
        qunsetenv("CANTORIX_COM1");
    }
};
