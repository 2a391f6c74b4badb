#pragma once

#include "platform/spreadsheet/workbook.h"

#include <QString>
#include <memory>
#include <optional>

namespace darvela::spreadsheet {

// The spreadsheet application: one office process of our own, with its own profile, reached
// over a named pipe derived from that profile. It starts at the first use and serves every
// export after it; when the user has closed it, the next use starts it again. Every failure is
// darvela::Error with a Russian description: CannotStart when it cannot be started or reached,
// Gone for a workbook of an office that has died or been closed since.
class Office {
public:
    struct Options {
        // Empty: "Тарвенд/office" under the user's cache folder.
        QString profileFolder;
        // Unset: headless exactly when there is no display.
        std::optional<bool> headless;
        // Empty: the office's own soffice.bin.
        QString program;
        int startTimeoutMs = 60000;
        int stopTimeoutMs = 10000;
    };

    Office();
    explicit Office(Options options);
    // Ends the office unless it shows a workbook, which then stays with the user. Waits
    // stopTimeoutMs at most.
    ~Office();
    Office(const Office&) = delete;
    Office& operator=(const Office&) = delete;

    // Starts the office, or starts it again when it has gone; a running one is kept. Waits
    // startTimeoutMs at most, or timeoutMs when given (what is left of that wait for a second
    // attempt), while the screen repaints; the user's input waits meanwhile.
    void start(int timeoutMs = -1);
    int startTimeoutMs() const;
    bool isRunning() const;
    // The office process we started; 0 when none, or when we found it already running.
    qint64 processId() const;
    // The product's name as the office gives it; proves that it answers.
    QString name();

    // A new, unsaved workbook made from a template file (.xlt); the file stays untouched.
    // DamagedTemplate when the office makes no new workbook of it, as of an empty file.
    Workbook openTemplate(const QString& path);
    // The file itself, for editing; what the user saves goes into it. When the office has the
    // file open already, that workbook, with the changes made in it.
    Workbook openForEditing(const QString& path);
    Workbook newWorkbook();

    // Ends the office whether or not it shows anything, waiting stopTimeoutMs at most.
    void stop();

    const QString& profileFolder() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace darvela::spreadsheet
