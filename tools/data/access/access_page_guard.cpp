#include "data/access/access_page_guard.h"

#include "data/access/access_table.h"

#include <cstring>
#include <dlfcn.h>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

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

bool allZeros(const unsigned char* buffer, size_t size) {
    return size > 0 && buffer[0] == 0 && std::memcmp(buffer, buffer + 1, size - 1) == 0;
}

// Tells a watch of this handle of a page: before it is read (read false), whether it lies past
// the end, its buffer then zeroed; after (read true), whether it holds only zeros.
bool refused(MdbHandle* mdb, unsigned long page, unsigned char* buffer, bool read) {
    PageWatch* told = nullptr;
    {
        Watches& w = watches();
        const std::lock_guard<std::mutex> hold(w.lock);
        const auto it = w.byHandle.find(mdb);
        if (it == w.byHandle.end())
            return false;
        bool first = false;
        if (read) {
            if (!allZeros(buffer, mdb->fmt->pg_size))
                return false;
            it->second->readBlank(page, &first);
        } else {
            if (!it->second->refuses(page, &first))
                return false;
            std::memset(buffer, 0, mdb->fmt->pg_size);
        }
        if (first)
            told = it->second;
    }
    // Told outside the lock: the one told may end the process, or read on.
    if (told)
        told->tellFirst();
    return true;
}

// The first page of the run of pages of zeros that ends the file; pages when there is none.
quint64 zerosFrom(int fd, quint64 pages, size_t pageSize) {
    std::vector<unsigned char> buffer(pageSize);
    while (pages > 0 &&
           ::pread(fd, buffer.data(), pageSize, off_t((pages - 1) * pageSize)) ==
               ssize_t(pageSize) &&
           allZeros(buffer.data(), pageSize))
        --pages;
    return pages;
}

} // namespace

} // namespace darvela::data

// libmdb calls these through the dynamic linker, so these definitions in the program take the
// place of its own (the build exports them). A page past the end is not read: the call answers
// 0, as libmdb's own does for a page it cannot read; every other page is read by libmdb, and
// one of zeros is remembered once read.
extern "C" ssize_t mdb_read_pg(MdbHandle* mdb, unsigned long pg) {
    if (darvela::data::refused(mdb, pg, mdb->pg_buf, false)) {
        // The page is current, as after a read: no earlier page is taken for these zeros.
        mdb->cur_pg = guint32(pg);
        mdb->cur_pos = 0;
        return 0;
    }
    const ssize_t got = darvela::data::libraryReadPage()(mdb, pg);
    if (got > 0)
        darvela::data::refused(mdb, pg, mdb->pg_buf, true);
    return got;
}

extern "C" ssize_t mdb_read_alt_pg(MdbHandle* mdb, unsigned long pg) {
    if (darvela::data::refused(mdb, pg, mdb->alt_pg_buf, false))
        return 0;
    const ssize_t got = darvela::data::libraryReadOtherPage()(mdb, pg);
    if (got > 0)
        darvela::data::refused(mdb, pg, mdb->alt_pg_buf, true);
    return got;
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
    // The file may be cut while it is read: what it holds now counts.
    struct stat file {};
    if (::fstat(::fileno(mdb_->f->stream), &file) == 0)
        pages_ = std::min(pages_, quint64(file.st_size) / mdb_->fmt->pg_size);
    if (page < pages_)
        return false;
    *first = needed_ == 0 && blank_ == 0;
    needed_ = std::max<quint64>(needed_, quint64(page) + 1);
    return true;
}

void PageWatch::readBlank(unsigned long page, bool* first) {
    // The header page was read and checked on opening.
    if (page == 0 || blank_ != 0)
        return;
    *first = needed_ == 0;
    blank_ = page;
}

void PageWatch::tellFirst() const {
    if (firstMissing_)
        firstMissing_(*missing());
}

std::optional<MissingPages> PageWatch::missing() const {
    Watches& w = watches();
    const std::lock_guard<std::mutex> hold(w.lock);
    if (needed_ == 0 && blank_ == 0)
        return std::nullopt;
    MissingPages m{pages_, needed_, blank_};
    if (needed_ == 0) {
        const quint64 zeros = zerosFrom(::fileno(mdb_->f->stream), pages_, mdb_->fmt->pg_size);
        m.written = zeros <= blank_ ? zeros : 0;
    }
    return m;
}

} // namespace darvela::data
