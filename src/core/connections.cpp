/*
 * Keeps the numbered database connections and the open bases behind them. A connection number,
 * counted from 1, is a column with a stored path and a slot; columns with equal paths resolve
 * through slotOf to the first one's slot and so share one open base. ConnectSet hands out numbers
 * and opens files, SelectConnect and current work on the chosen number, and ReConnectSet puts
 * another file behind a number and tells the watchers. Columns and slots grow together, and the
 * paths of damaged bases are remembered apart from the open bases, so a reopened file is marked
 * again.
 */
#include "core/connections.h"

#include "core/base_paths.h"
#include "core/error_reporter.h"
#include "platform/error.h"
#include "platform/paths.h"
#include "platform/prompts.h"
#include "platform/settings_store.h"

#include <QFile>

namespace darvela {

namespace {

const QString Module = QStringLiteral("Работа_с_БД_Новая");

// A read-only base file is made writable, as the bases must be; but only once it is known to be
// a base: a file that is none is left exactly as it was. The recognition's failure reaches the
// caller as opening would have.
void makeWritable(const QString& hostPath) {
    const auto perms = QFile::permissions(hostPath);
    // An empty file is left alone here; openBase refuses it afterwards with its own text.
    if (perms & QFileDevice::WriteOwner || isEmptyFile(hostPath))
        return;
    // Opened only for the exception it throws on a file that is no base; the temporary is closed
    // before the permissions change. If setting them fails, nothing is raised here: ConnectSet
    // finds the base not writable after opening and warns.
    Database(hostPath, Database::Mode::ReadOnly);
    QFile::setPermissions(hostPath, perms | QFileDevice::WriteOwner | QFileDevice::WriteUser);
}

// The text of a file that is no base of ours; an Access base is told how to come across.
QString notOurBase(const QString& hostPath) {
    if (isEmptyFile(hostPath))
        return QStringLiteral("Файл базы пуст (0 байт): ") + hostPath +
               QStringLiteral("\rВ нём нет ни одной таблицы. Верните базу из резервной копии.");
    QString text = QStringLiteral("Файл не является базой данных программы: ") + hostPath;
    if (isAccessFile(hostPath))
        text += QStringLiteral("\rЭто база Access. Переведите папку данных командой\r"
                               "darvela-data convert СТАРАЯ_ПАПКА НОВАЯ_ПАПКА");
    return text;
}

} // namespace

Connections::Connections(const BasePaths& paths, SettingsStore& settingsFile, Prompts& prompts)
    : paths_(paths), settingsFile_(settingsFile), prompts_(prompts) {
    InitConnects();
}

Connections::~Connections() = default;

// Leaves one column without a path, which the first successful ConnectSet fills as number 1. With
// current_ at 0, current() throws until a connection is made or selected. The watchers and the
// damaged paths are kept.
void Connections::InitConnects() {
    columns_.assign(1, Column{});
    columns_[0].slot = 1;
    slots_.assign(1, nullptr);
    current_ = 0;
}

// Returns the connection number, -1 when the file is missing or refused as already connected, and
// -2 when the table is missing. When opening fails for another reason and the user goes on, the
// number is still returned, but its base is not open. The folder is also an output: an empty one
// is filled with the bases folder and a final separator is removed. ProgramEnd is thrown where the
// program cannot or should not continue.
int Connections::ConnectSet(const QString& fileName, const QString& source, bool silent,
                            QString& folder, Database::Mode mode) {
    int result = -1;
    if (folder.isEmpty())
        folder = paths_.basesFolder();
    if (folder.endsWith(QLatin1Char('\\')) || folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    const QString path = paths::join(folder, fileName);
    const QString hostPath = paths::host(path);

    // With silent set nothing is asked and the settings stay as they are; the call goes straight
    // on to the empty column and -1.
    if (!paths::isVisibleFile(path)) {
        if (!silent && prompts_.question(
                           QStringLiteral("Файл базы (") + hostPath +
                               QStringLiteral(") отсутствует в списке\nВосстановить пути "
                                              "доступа к базам данных по-умолчанию?"),
                           Prompts::Icon::Question, QStringLiteral("Подключение к базе данных"))) {
            try {
                settingsFile_.remove(QStringLiteral("Data"), QStringLiteral("Dir_Book"));
                settingsFile_.remove(QStringLiteral("Data"), QStringLiteral("DirBook"));
            } catch (const Error&) {
                // As any removal of a setting, a failure here is ignored.
            }
            prompts_.message(QStringLiteral("Восстановлены пути доступа к базам данных "
                                            "по-умолчанию. Перезагрузите программу!"),
                             Prompts::Icon::Critical, QStringLiteral("Тарвенд"));
            // The paths held in memory are still the old ones, so the removed settings take effect
            // only at the next start.
            throw ProgramEnd{1};
        }
        // The number is used up, as an empty column.
        columns_.push_back(Column{QString(), int(columns_.size()) + 1});
        slots_.push_back(nullptr);
        return -1;
    }
    int number;
    if (columns_[0].path.isEmpty()) {
        columns_[0].path = path;
        number = 1;
    } else {
        for (const Column& c : columns_)
            if (c.path == fileName) {
                DBMsg(prompts_, QStringLiteral("К этой базе уже подключены"));
                return -1;
            }
        columns_.push_back(Column{path, int(columns_.size()) + 1});
        slots_.push_back(nullptr);
        number = int(columns_.size());
    }
    result = number;

    // The first column of the same file gives the slot, so a second name shares its base.
    const int slot = slotOf(number);
    try {
        // A base already open on this file is reused as it is, so the mode of the first opening
        // stays in force whatever this call asks for.
        if (!slots_[size_t(slot - 1)] || slots_[size_t(slot - 1)]->path() != hostPath) {
            // Done before opening, since write access must be there when the base opens; a failure
            // lands in the catch below like one from openBase.
            if (mode == Database::Mode::ReadWrite)
                makeWritable(hostPath);
            slots_[size_t(slot - 1)] = openBase(slot, hostPath, mode);
            // Told now, not first when a change fails without a reason the user can see.
            if (mode == Database::Mode::ReadWrite && !silent &&
                !slots_[size_t(slot - 1)]->writable())
                prompts_.message(QStringLiteral("База открыта только для чтения: ") + hostPath +
                                     QStringLiteral("\rИзменения в ней не будут записаны, пока "
                                                    "файл базы или его папка закрыты для записи."),
                                 Prompts::Icon::Warning, QString());
        }
        // The base is already in its slot here, so with a missing table it stays open although the
        // caller gets -2.
        if (!slots_[size_t(slot - 1)]->hasTable(source))
            throw Error(errc::NoSuchTable, source);
    } catch (const Error& e) {
        switch (e.number()) {
        // This case and Damaged end the program even when silent is set; silent only suppresses
        // the question about a missing table, not the one in the default case.
        case errc::UnrecognizedFormat: {
            // A file that is no base of ours is left as it is; the program cannot work without it.
            Show_Err(prompts_, notOurBase(hostPath), Module, QStringLiteral("ConnectSet"),
                     e.number());
            throw ProgramEnd{1};
        }
        case errc::Damaged:
            Show_Err(prompts_, e.description(), Module, QStringLiteral("ConnectSet"), e.number());
            throw ProgramEnd{1};
        case errc::NoSuchTable:
            if (!silent &&
                !prompts_.question(QStringLiteral("Запрашиваемая таблица не существует!\nВы "
                                                  "можете продолжить работу с программой, однако "
                                                  "часть возможностей будет "
                                                  "залокирована!\nПродолжить?"),
                                   Prompts::Icon::Warning, QString()))
                throw ProgramEnd{1};
            return -2;
        default: {
            const QString text =
                QStringLiteral("Невозможно подключиться к базе данных: ") +
                paths::host(paths_.basePath(fileName)) + QStringLiteral("\nПричина: ") +
                e.description() +
                QStringLiteral("\nВозможно в имени пути имеются русские буквы. Попытайтесь "
                               "изменить путь к базам данных.\nДля этого можно перенести только "
                               "папку с данными (обычно TRZ_Bases).\nПуть к этой папке хранится "
                               "в реестре: \n[") +
                settingsFile_.filePath() +
                QStringLiteral(": Data]\nв ключах Dir_Book и DirBook\n\nМодуль: "
                               "Работа_с_ДБ_Новая\n\nБлок: ConnectSet");
            if (!prompts_.question(text, Prompts::Icon::Critical,
                                   QStringLiteral("Ошибка подключения")))
                throw ProgramEnd{1};
            // The slot was not filled, so for this number isOpen gives false and db throws
            // CannotConnect. The selected connection stays the earlier one.
            return result;
        }
        }
    }
    // Reached only when the base is open and has the table; no failure moves the selection.
    current_ = number;
    return result;
}

// Sharing is worked out from the paths at each call, not stored, so it follows the path changes of
// ReConnectSet. An empty path matches no other column and gives the column's own slot.
int Connections::slotOf(int number) const {
    if (number < 1 || number > int(columns_.size()))
        throw Error(errc::IndexOutOfRange, QStringLiteral("Индекс вне диапазона"));
    const QString& path = columns_[size_t(number - 1)].path;
    for (const Column& c : columns_)
        if (!path.isEmpty() && c.path == path)
            return c.slot;
    return columns_[size_t(number - 1)].slot;
}

// Checks the range only: a column without a path can be selected, and current() then throws.
void Connections::SelectConnect(int number) {
    if (number < 1 || number > int(columns_.size()))
        throw Error(errc::IndexOutOfRange, QStringLiteral("Индекс вне диапазона"));
    current_ = number;
}

Database& Connections::current() {
    return db(current_);
}

// The caller gets a plain reference with no share in the ownership, so it must be fetched again
// after ReConnectSet, which replaces the base in the slot.
Database& Connections::db(int number) {
    if (number < 1 || number > int(columns_.size()) || columns_[size_t(number - 1)].path.isEmpty())
        throw Error(errc::IndexOutOfRange, QStringLiteral("Нет такого подключения к базе"));
    const auto& base = slots_[size_t(slotOf(number) - 1)];
    if (!base)
        throw Error(errc::CannotConnect,
                    QStringLiteral("Ошибочная ссылка на базу!\rБаза не подключена при запуске: ") +
                        paths::host(columns_[size_t(number - 1)].path));
    return *base;
}

// Makes the same tests as db but answers false where db would throw, so it suits a check
// beforehand.
bool Connections::isOpen(int number) const {
    if (number < 1 || number > int(columns_.size()) || columns_[size_t(number - 1)].path.isEmpty())
        return false;
    return slots_[size_t(slotOf(number) - 1)] != nullptr;
}

QString Connections::path(int number) const {
    if (number < 1 || number > int(columns_.size()))
        return {};
    return columns_[size_t(number - 1)].path;
}

// An empty slot counts as ReadWrite, so reconnecting a number whose base never opened asks for
// write access.
Database::Mode Connections::modeOf(int slot) const {
    const auto& base = slots_[size_t(slot - 1)];
    return base && base->readOnly() ? Database::Mode::ReadOnly : Database::Mode::ReadWrite;
}

// Unlike ConnectSet it asks and shows nothing: every failure goes to the caller as an Error.
// Columns, slot and watchers are touched only after the file has opened and its table was found.
void Connections::ReConnectSet(int number, const QString& fileName, const QString& source) {
    const int slot = slotOf(number);
    const QString newPath = paths_.basePath(fileName);
    // Open first: a file that cannot be opened leaves the connection as it was.
    const QString hostPath = paths::host(newPath);
    std::shared_ptr<Database> base;
    try {
        base = openBase(slot, hostPath, modeOf(slot));
    } catch (const Error& e) {
        if (e.number() == errc::UnrecognizedFormat)
            throw Error(e.number(), notOurBase(hostPath));
        throw;
    }
    if (!base->hasTable(source))
        throw Error(errc::NoSuchTable,
                    QStringLiteral("Запрашиваемая таблица не существует! ") + source);
    // A copy, because the loop overwrites the very column it comes from. All columns on the old
    // file move together, as they share its slot: with 2 and 4 on one path, reconnecting 4 moves 2
    // as well.
    const QString oldPath = columns_[size_t(number - 1)].path;
    for (Column& c : columns_)
        if (!oldPath.isEmpty() && c.path == oldPath)
            c.path = newPath;
    // Needed for a column that had no path, which the loop passes over.
    columns_[size_t(number - 1)].path = newPath;
    slots_[size_t(slot - 1)] = std::move(base);
    // A copy: a watcher may unwatch while it is told.
    const auto watchers = watchers_;
    // Watchers are told last, when db(number) already gives the new base. They get only the number
    // passed in, not those of other columns that moved with it. One that is unwatched during the
    // round is still called in it.
    for (const auto& [id, told] : watchers)
        told(number);
}

// Returns the base without storing it; the slot serves only to look at the base being left. The
// caller stores the result, so a throw here leaves the slot as it was.
std::shared_ptr<Database> Connections::openBase(int slot, const QString& hostPath,
                                                Database::Mode mode) {
    // An empty file opens as a new base, and the first write would make tables in it.
    if (isEmptyFile(hostPath))
        throw Error(errc::UnrecognizedFormat, notOurBase(hostPath));
    // The base the slot leaves stays known as damaged if it is one.
    if (const auto& old = slots_[size_t(slot - 1)]; old && old->damaged())
        damaged_.insert(old->path());
    auto base = std::make_shared<Database>(hostPath, mode);
    // The mark belongs to the file's path, so leaving a damaged base and coming back to it does
    // not clear it.
    if (damaged_.count(hostPath))
        base->markDamaged();
    return base;
}

// Returns the id that unwatch needs; ids only count up, so an old id never removes a later
// watcher.
int Connections::watch(Watcher watcher) {
    watchers_.emplace(++lastWatch_, std::move(watcher));
    return lastWatch_;
}

void Connections::unwatch(int id) {
    watchers_.erase(id);
}

// An empty optional means the query failed and the user was told; a query that finds nothing still
// gives Rows. The call to current() is inside the try, so having no usable connection is reported
// the same way.
std::optional<Rows> Connections::OpenSQL(const QString& sql, const QVariantList& params) {
    try {
        return current().query(sql, params);
    } catch (const Error& e) {
        DBMsg(prompts_, e.description());
        return std::nullopt;
    }
}

// Reads through connection 3 whatever is selected, and leaves the selection alone. The table name
// is compared here row by row, so the first match in rowid order wins and no match gives an empty
// string. Errors reach the caller, unlike in OpenSQL.
QString Connections::Get_BD_Name(const QString& catalogue, const QString& table) {
    for (const Row& r : db(3).query(
             QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(Database::quote(catalogue))))
        if (r.text(QStringLiteral("BD_Table")) == table)
            return r.text(QStringLiteral("BD_Name"));
    return {};
}

} // namespace darvela
