#include "core/shown_base.h"

#include "core/connections.h"
#include "platform/error.h"

#include <QFile>
#include <QFileInfo>
#include <filesystem>

namespace darvela {

namespace {

// The file behind a connection, or nothing when it holds no open base.
QString fileOf(Connections& connections, int number) {
    if (!connections.isOpen(number))
        return {};
    return QFileInfo(connections.db(number).path()).canonicalFilePath();
}

} // namespace

ShownBase::ShownBase(Connections& connections, int number, QString switched)
    : connections_(connections), number_(number), switched_(std::move(switched)) {}

void ShownBase::remember() {
    file_ = fileOf(connections_, number_);
}

bool ShownBase::same() const {
    const QString now = fileOf(connections_, number_);
    if (file_.isEmpty() || now.isEmpty())
        return false;
    if (now == file_)
        return true;
    // Two names of one file (a hard link, another mount) are still that file.
    std::error_code failed;
    return std::filesystem::equivalent(
               std::filesystem::path(QFile::encodeName(file_).toStdString()),
               std::filesystem::path(QFile::encodeName(now).toStdString()), failed) &&
           !failed;
}

void ShownBase::check() const {
    if (!same())
        throw Error(errc::BaseSwitched, switched_);
}

} // namespace darvela
