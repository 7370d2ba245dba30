#pragma once

#include <QObject>
#include <QString>

#include <functional>

class PageEdits;
class PageGrid;
struct CantorixModule;

// The page being edited: the grid, the page file it belongs to and its history of edits. The file is
// the one the chooser selected (the selected path's folder and the selected name); before one is
// chosen the page has no file, and edits made then are in no file. The page is modified while its
// history is away from its clean state, the page as last saved or loaded; the unsaved-changes flag of
// the application state (ChangesUnsaved) is kept by the history alone.
//
// load() and save() are the editor's LoadPage and SavePage, and mark the history themselves; what the
// window shows around them (its labels, its picture) is the window's, told through a View.
class PageDocument : public QObject {
    Q_OBJECT
public:
    // What the editor shows around loading and saving, each at its point of the step.
    class View {
    public:
        virtual ~View() = default;
        // The first step of a load, also when no page is selected: the old page's picture goes.
        virtual void loadStarting() {}
        // A page is selected and is about to be read.
        virtual void readStarting() {}
        // The read and the fill run inside it: the editor draws the page as a whole afterwards.
        virtual void whileLoading(const std::function<void()>& load) { load(); }
        // The file is read; the grid is not filled yet.
        virtual void fileRead() {}
        // The grid holds the page read and its history starts there.
        virtual void pageLoaded() {}
        // A page is selected and is about to be written.
        virtual void saveStarting() {}
        // The file is written; the history is marked saved right after.
        virtual void fileWritten() {}
    };

    explicit PageDocument(CantorixModule& module, QObject* parent = nullptr);

    PageGrid& grid();
    const PageGrid& grid() const;
    PageEdits& edits() { return *m_edits; }
    const PageEdits& edits() const { return *m_edits; }

    // False while no page is selected: the selected path is empty or still the start-up text.
    bool hasFile() const;
    static bool hasFile(const QString& selectedPath);
    // True while the history is away from the state last saved or loaded.
    bool isModified() const;
    // The file the page is written to.
    QString filePath() const;

    // Reads the selected page into the grid and starts a new history there; the page read becomes
    // the work file. afterRead runs once the file has been read, before the grid is filled (the
    // editor shows the page's name there). Throws Failure when the file cannot be read: the grid and
    // the history then stay as they were.
    void load(const std::function<void()>& afterRead = {});
    // Writes the grid and the clefs to filePath(), atomically, then marks the page saved; afterWrite
    // runs in between (the editor shows "Saved" there, before the history hears of it). Throws Failure
    // when the file cannot be written: the page then stays modified.
    void save(const std::function<void()>& afterWrite = {});
    // LoadPage: the old page's changes are given up; then, when a page is selected (else the no-file
    // test tells the user), it is loaded. Throws the read's Failure.
    void load(View& view);
    // SavePage: when a page is selected (else the no-file test tells the user), it is saved. Throws
    // the write's Failure.
    void save(View& view);
    // The grid as it stands is what the page's file holds, written by save() or by another step (a
    // decode writes its pages itself): the history's clean state is here.
    void markSaved();

signals:
    // The page reached its file.
    void saved();

private:
    CantorixModule& m_module;
    PageEdits* m_edits = nullptr;
};
