/*
 * Turns nodes of the menu tree, given as text keys, into costing cards made by
 * CostingCard::Preview_Calc. Calc_Prev serves the selected node, Calc_Prev_All walks a list of
 * keys, and CalcAllInFolder wraps that walk with a folder choice and a summary. A dish key holds a
 * menu number and a line ID as four-digit fields, so finding a dish means decoding the menu and
 * then comparing IDs. The cards of one command share a single CostingCard and so what it has
 * learned of the template.
 */
#include "documents/costing_batches.h"

#include "core/context.h"
#include "core/helpers.h"
#include "core/keys.h"
#include "documents/costing_card.h"
#include "documents/excel.h"
#include "platform/error.h"
#include "platform/numbers.h"
#include "platform/paths.h"
#include "platform/prompts.h"
#include "platform/text.h"

#include <QHash>

namespace darvela {

using spreadsheet::Cell;
using spreadsheet::CellRange;
using spreadsheet::Sheet;
using spreadsheet::Workbook;

namespace {

const QString Title = QStringLiteral("Дарвела");

// Both the keys built by menuTreeKeys and the lookups in the commands pass an ID through here, so
// the two sides compare as the same number.
int lineId(const clsProds& line) {
    return numbers::toInt32(numbers::parseOr0(line.ID));
}

} // namespace

// Skips three characters of prefix and reads the next four: "xyz00020015" gives 2, and SIndex
// gives 15 for the same key.
int FIndex(const QString& sKey) {
    return numbers::toInt32(numbers::parseOr0(sKey.mid(3).left(4)));
}

// A menu-root key ends with its only number, so for such a key this gives the menu and not a line
// ID.
int SIndex(const QString& sKey) {
    return numbers::toInt32(numbers::parseOr0(sKey.right(4)));
}

// Calc_Prev_All rebuilds a dish key by the same concatenation and compares it whole, so the format
// has to change in both places together. Menus count from 1.
QStringList menuTreeKeys(const MenuModel& model) {
    QStringList keys;
    for (int k = 1; k <= model.menuCount(); ++k) {
        keys << keys::MenuRoot + keys::format4(k);
        for (const clsProds& line : model.menu(k))
            keys << keys::DishNode + keys::format4(k) + keys::format4(lineId(line));
    }
    return keys;
}

// For errors where officeLost holds: the description is shown alone, without the prefix the other
// errors get.
void CostingCardCommands::reportLost(const Error& e) {
    context_.prompts.message(e.description(), Prompts::Icon::Critical, Title);
}

void CostingCardCommands::Calc_Prev(const QString& selectedKey, const QDate& dtpDate) {
    // An empty key takes the dish branch, rather than falling past the tests without a word.
    const bool isDish = selectedKey.isEmpty() || keys::hasPrefix(selectedKey, keys::DishNode);
    CostingCard card(context_, excel_);
    // Must stay empty: Preview_Calc takes a non-empty folder text as the order to store the card.
    // It is a named variable because the parameter is a non-const reference.
    QString noFolder;
    try {
        if (isDish) {
            excel_.Excel_Start();
            const int k = keys::firstNum(selectedKey);
            const int s = keys::lastNum(selectedKey);
            if (k < 1 || k > context_.model.menuCount())
                throw Error(errc::IndexOutOfRange, QStringLiteral("Не выбрано блюдо меню"));
            for (const clsProds& line : context_.model.menu(k)) {
                if (lineId(line) == s) {
                    // ID_Price goes in as the recipe number for the heading; Calc_Prev_All passes
                    // an empty text in its place. The return below ends the search at the first
                    // line with this ID and skips the throw after the loop.
                    card.Preview_Calc(s, dtpDate, line.SV(), line.ID_Price, true, noFolder);
                    return;
                }
            }
            throw Error(errc::IndexOutOfRange, QStringLiteral("Блюдо не найдено в меню"));
        }
        if (keys::hasPrefix(selectedKey, keys::MenuGroup)) {
            context_.prompts.message(QStringLiteral("Просмотр группы недоступен"),
                                     Prompts::Icon::None, Title);
            return;
        }
        if (keys::hasPrefix(selectedKey, keys::MenuRoot)) {
            const int k = keys::firstNum(selectedKey);
            // A menu out of range is passed over silently here, while a dish key with such a menu
            // raises an error.
            if (k < 1 || k > context_.model.menuCount())
                return;
            // Nothing to print: no office window either.
            if (context_.model.menu(k).empty())
                return;
            excel_.Excel_Start();
            for (const clsProds& line : context_.model.menu(k))
                if (card.Preview_Calc(lineId(line), dtpDate, line.SV(), line.ID_Price, true,
                                      noFolder)
                        .noTemplate)
                    return; // said once
        }
    } catch (const Error& e) {
        // CardWriter::step passes an Error on only when the office is lost. The selection errors
        // thrown above arrive here too and are shown with the general prefix.
        if (officeLost(e))
            reportLost(e);
        else
            context_.prompts.message(QStringLiteral("Возникла ошибка: ") + e.description(),
                                     Prompts::Icon::Critical, Title);
    }
}

// A non-empty sFlds selects folder mode and overrides bInOneBook. Without a folder the workbooks
// are collected in shown and put on screen only after the loop over the keys has run to its end.
CostingCardCommands::BatchResult CostingCardCommands::Calc_Prev_All(bool bInOneBook, QString& sFlds,
                                                                    const QStringList& nodeKeys,
                                                                    const QDate& dtpDate) {
    BatchResult result;
    const bool folderMode = !sFlds.isEmpty();
    CostingCard card(context_, excel_);
    QList<Workbook> shown;
    QHash<int, Workbook> menuBooks; // one-book mode: the workbook of each menu
    // Folder mode: the file each dish name was given, by its file name folded, so that two
    // dishes never share a file while one dish in two menus keeps its one file.
    QHash<QString, QString> dishOfFile;
    QHash<QString, QString> fileOfDish;
    auto fileFor = [&](const QString& dish) {
        if (const auto it = fileOfDish.constFind(dish); it != fileOfDish.constEnd())
            return *it;
        const QString base = cardFileName(dish);
        QString name = base;
        // "Soup" and "Soup?" both clean to "Soup.xls"; the second dish then gets "Soup (2).xls".
        // Chopping four characters takes off the ".xls" that cardFileName puts on every name.
        for (int n = 2; dishOfFile.contains(text::fold(name)); ++n)
            name = base.chopped(4) + QStringLiteral(" (%1).xls").arg(n);
        // The two maps are filled together: one reserves the folded name, the other returns the
        // name as spelled when the dish comes up again.
        dishOfFile.insert(text::fold(name), dish);
        fileOfDish.insert(dish, name);
        return name;
    };

    try {
        // What a store killed half-way left in the folder goes before new ones come.
        if (folderMode)
            Workbook::removeLeftovers(paths::host(sFlds));
        excel_.Excel_Start();
        for (const QString& key : nodeKeys) {
            if (!keys::hasPrefix(key, keys::DishNode))
                continue;
            const int k = FIndex(key);
            if (k < 1 || k > context_.model.menuCount())
                continue;
            const colBludo& menu = context_.model.menu(k);
            for (int i = 1; i <= menu.Count(); ++i) {
                const clsProds& line = menu.Item(i);
                // Comparing the rebuilt key checks prefix, menu and ID at once. The loop runs on
                // after a match.
                if (keys::DishNode + keys::format4(k) + keys::format4(lineId(line)) != key)
                    continue;
                context_.prompts.status(QStringLiteral("Экспорт: ") + line.FullName);
                const int list = lineId(line);
                QString fileName;
                if (folderMode) {
                    const colBludo& prods = context_.model.dishProds(list);
                    // A dish without product lines is named after its menu line; given no name,
                    // Preview_Calc would use the same general one for all such dishes.
                    fileName = fileFor(prods.empty() ? line.FullName : prods.Item(1).NameND);
                }
                auto outcome =
                    card.Preview_Calc(list, dtpDate, line.SV(), QString(), false, sFlds, fileName);
                if (folderMode) {
                    // Saved and failed do not exclude each other: a failing step does not end the
                    // card, so a stored card may still bring failures.
                    if (outcome.saved)
                        ++result.saved;
                    else
                        result.notSaved << line.FullName;
                    for (const QString& f : outcome.failures)
                        if (!result.failures.contains(f))
                            result.failures << f;
                }
                // Tested after the folder counts, so the dish that met the missing template is
                // already listed in notSaved.
                if (outcome.noTemplate) {
                    result.stopped = true; // said once; the next card would say it again
                    return result;
                }
                if (folderMode)
                    continue;
                // There is no workbook when the template could not be opened; the batch goes on
                // with the next line.
                if (!outcome.book)
                    continue;
                if (bInOneBook) {
                    // The menu's first card holds the sheets of the later ones.
                    auto menuBook = menuBooks.find(k);
                    // The second test covers a menu whose first line gave no workbook or whose key
                    // is not in the list: the first card that does arrive becomes the menu's
                    // workbook.
                    if (i == 1 || menuBook == menuBooks.end()) {
                        menuBooks.insert(k, *outcome.book);
                        shown << *outcome.book;
                    } else {
                        // The copy has to come before the close, as it reads from the workbook
                        // being closed. That workbook is not in shown, so nothing later would
                        // close or display it.
                        menuBook->copySheet(*outcome.book, outcome.book->activeSheet().index(), 1);
                        outcome.book->close();
                    }
                } else {
                    shown << *outcome.book;
                }
            }
        }
        for (Workbook& b : shown)
            if (b.isOpen())
                b.show();
    } catch (const Error& e) {
        // Set for any Error, since the user gets a message either way; CalcAllInFolder then leaves
        // out its summary.
        result.stopped = true;
        if (officeLost(e))
            reportLost(e);
        else
            context_.prompts.message(QStringLiteral("Возникла ошибка: ") + e.description(),
                                     Prompts::Icon::Critical, Title);
    }
    return result;
}

void CostingCardCommands::CalcAllInFolder(const QStringList& nodeKeys, const QDate& dtpDate,
                                          const std::function<void(const QString&)>& openFolder) {
    QString folder = context_.prompts.folder(
        QStringLiteral("Выберите папку для сохранения всех калькуляционных карт"));
    // An empty folder must not go further, because Calc_Prev_All would take it for screen mode.
    if (folder.isEmpty())
        return;
    if (!Folder_Writable(folder)) {
        context_.prompts.message(QStringLiteral("Нет доступа к папке: ") + paths::host(folder),
                                 Prompts::Icon::Critical, Title);
        return;
    }
    // The folder goes by reference and may come back with a final "\" added. The first argument
    // has no effect in folder mode.
    const BatchResult r = Calc_Prev_All(false, folder, nodeKeys, dtpDate);
    if (r.stopped)
        return;
    // Every failure is said here, once: a full disk would otherwise give a box per card.
    if (r.notSaved.isEmpty() && r.failures.isEmpty()) {
        context_.prompts.message(QStringLiteral("Карты сохранены в папку!"),
                                 Prompts::Icon::Information, Title);
    } else {
        // Up to two paragraphs: the cards not saved, or a line saying that all were saved with
        // errors, and then the distinct failure texts.
        QStringList parts;
        if (!r.notSaved.isEmpty())
            parts << QStringLiteral("Не сохранены карты:") + u'\r' + r.notSaved.join(u'\r');
        else
            parts << QStringLiteral("Карты сохранены в папку с ошибками.");
        if (!r.failures.isEmpty())
            parts << QStringLiteral("Ошибки:") + u'\r' + r.failures.join(u'\r');
        context_.prompts.message(parts.join(QStringLiteral("\r\r")), Prompts::Icon::Critical,
                                 Title);
    }
    // The folder is opened after a partly failed batch too, but not after a stopped one. The test
    // is needed because calling an empty std::function throws.
    if (openFolder)
        openFolder(paths::host(folder));
}

} // namespace darvela
