#include "data/access/access_page_guard.h"

#include "data/access/access_table.h"

#include <cstring>
#include <dlfcn.h>
#include <map>
#include <mutex>
#include <sys/stat.h>

namespace darvela::data {

namespace {

using PageRead = ssize_t (*)(MdbHandle*, unsigned long);

// libmdb calls its page reads with nothing but its handle, so the watches are found by the
// handle, in the one table of the process.
struct Watches {
    std::mutex lock;
    std::map<const MdbHandle*, PageWatch*> byHandle;
};

Watches& watches() {
    static Watches w;
    return w;
}

// libmdb's own page read of that name, which the one below stands in for.
PageRead library(const char* name) {
    return reinterpret_cast<PageRead>(::dlsym(RTLD_NEXT, name));
}

PageRead libraryReadPage() {
    static const PageRead read = library("mdb_read_pg");
    return read;
}

PageRead libraryReadOtherPage() {
    static const PageRead read = library("mdb_read_alt_pg");
    return read;
}

// Whether a watch of this handle refuses the page; its buffer then holds zeros.
bool refused(MdbHandle* mdb, unsigned long page, unsigned char* buffer) {
    const PageWatch* told = nullptr;
    {
        Watches& w = watches();
        const std::lock_guard<std::mutex> hold(w.lock);
        const auto it = w.byHandle.find(mdb);
        bool first = false;
        if (it == w.byHandle.end() || !it->second->refuses(page, &first))
            return false;
        std::memset(buffer, 0, mdb->fmt->pg_size);
        if (first)
            told = it->second;
    }
    // Told outside the lock: the one told may end the process, or read on.
    if (told)
        told->tellFirst();
    return true;
}

} // namespace

} // namespace darvela::data

// libmdb calls these through the dynamic linker, so these definitions in the program take the
// place of its own (the build exports them). A page that a watch refuses is not read: the call
// answers 0, as libmdb's own does for a page it cannot read; every other page is read by libmdb.
extern "C" ssize_t mdb_read_pg(MdbHandle* mdb, unsigned long pg) {
    if (darvela::data::refused(mdb, pg, mdb->pg_buf)) {
        // The page is current, as after a read: no earlier page is taken for these zeros.
        mdb->cur_pg = guint32(pg);
        mdb->cur_pos = 0;
        return 0;
    }
    return darvela::data::libraryReadPage()(mdb, pg);
}

extern "C" ssize_t mdb_read_alt_pg(MdbHandle* mdb, unsigned long pg) {
    if (darvela::data::refused(mdb, pg, mdb->alt_pg_buf))
        return 0;
    return darvela::data::libraryReadOtherPage()(mdb, pg);
}

namespace darvela::data {

PageWatch::PageWatch(MdbHandle* mdb, Told firstMissing)
    : mdb_(mdb), firstMissing_(std::move(firstMissing)) {
    // Both reads must be these, and libmdb's behind them; else a cut file would pass unseen.
    const bool standsIn =
        ::dlsym(RTLD_DEFAULT, "mdb_read_pg") == reinterpret_cast<void*>(&mdb_read_pg) &&
        ::dlsym(RTLD_DEFAULT, "mdb_read_alt_pg") == reinterpret_cast<void*>(&mdb_read_alt_pg) &&
        libraryReadPage() && libraryReadOtherPage();
    if (!standsIn)
        throw accessFailure(QStringLiteral("страницы файла не проверяются: чтение страниц "
                                           "библиотеки не подменено"));
    struct stat file {};
    if (::fstat(::fileno(mdb->f->stream), &file) != 0)
        throw accessFailure(QStringLiteral("не узнать длину файла"));
    pages_ = quint64(file.st_size) / mdb->fmt->pg_size;
    Watches& w = watches();
    const std::lock_guard<std::mutex> hold(w.lock);
    w.byHandle[mdb_] = this;
}

PageWatch::~PageWatch() {
    Watches& w = watches();
    const std::lock_guard<std::mutex> hold(w.lock);
    w.byHandle.erase(mdb_);
}

bool PageWatch::refuses(unsigned long page, bool* first) {
    if (page < pages_)
        return false;
    *first = needed_ == 0;
    needed_ = std::max<quint64>(needed_, quint64(page) + 1);
    return true;
}

void PageWatch::tellFirst() const {
    if (firstMissing_)
        firstMissing_(MissingPages{pages_, needed_});
}

std::optional<MissingPages> PageWatch::missing() const {
    Watches& w = watches();
    const std::lock_guard<std::mutex> hold(w.lock);
    if (needed_ == 0)
        return std::nullopt;
    return MissingPages{pages_, needed_};
}

} // namespace darvela::data
