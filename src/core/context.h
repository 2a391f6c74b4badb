#pragma once

#include "core/base_paths.h"
#include "core/connections.h"
#include "core/menu_model.h"
#include "core/settings.h"
#include "core/value_codec.h"

#include <QString>
#include <QStringList>

namespace darvela {

class Prompts;
class SettingsStore;

// What lives for the whole run: the settings, the folders and names read at start-up, the
// connections, the dish-value key and the menus being composed. main() makes one; a test
// makes its own.
struct Context {
    Context(SettingsStore& store, Prompts& prompts, QString programFolder);

    SettingsStore& store;
    Settings settings;
    Prompts& prompts;
    QString programFolder;
    BasePaths paths;
    MenuTemplateLayout shablon;
    Connections connections;
    ValueCodec codec;
    QStringList MenuTypeNames;
    MenuModel model;
    int ProdConn = -1;
    int CalcConn2 = -1;
    int UserID = 1;

    // The product table as a query on the costing base reaches it: the product base that
    // connection 2 is on now, attached under this schema name, and the table in it.
    struct ProductTableRef {
        QString hostPath;
        QString table;
    };
    ProductTableRef ProdTableRef() const;
};

// The dish-value key: the setting Code_Key of section Bl; a value outside 0..999 or no number
// is reported by the caller and gives the default.
std::optional<int> codeKeySetting(const Settings& settings);

} // namespace darvela
