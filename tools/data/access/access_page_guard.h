#pragma once

// libmdb reads a page at the end of its file as a page of zeros, and goes on as if that page were
// empty: the rows of a table, the catalogue or a long text of a base that lost its end then stop
// there without a word. So every page that libmdb reads passes through here first (its two page
// reads are replaced, see the source), and a page that does not lie within the file is refused
// and remembered. So is a page that holds only zeros, which Access never writes: it is what an
// interrupted copy that set the file's length first leaves of the pages it did not copy. Only the
// reader's own sources include this: libmdb's types stay out of every other header.

#include <QtGlobal>
#include <functional>
#include <mdbtools.h>
#include <optional>

namespace darvela::data {

// What a base asked for that its file does not hold: pages past its end, or a page of zeros.
struct MissingPages {
    quint64 inFile;    // whole pages the file holds
    quint64 needed;    // pages it would hold up to the furthest page asked for; 0 if none lay past
    quint64 blank = 0; // the first page asked for that held only zeros; 0 if none did
    quint64 written = 0; // where only zeros follow it to the end of the file: the pages before
};

// Watches the page reads of one open handle while it lives. A page past the end reads as zeros
// and as not read, whoever asks for it.
class PageWatch {
public:
    using Told = std::function<void(const MissingPages&)>;

    // firstMissing is told of the first page past the end as libmdb asks for it. libmdb may well
    // loop on the zeros it then gets, so it may end the process: nothing read after it counts.
    // Refuses with darvela::Error where libmdb's page reads do not pass through here.
    explicit PageWatch(MdbHandle* mdb, Told firstMissing = {});
    ~PageWatch();
    PageWatch(const PageWatch&) = delete;
    PageWatch& operator=(const PageWatch&) = delete;

    // Nothing while every page asked for lay within the file and held more than zeros.
    std::optional<MissingPages> missing() const;
    // Whether the page lies past the end; such a page is remembered. first: it is the first
    // page remembered, of either kind.
    bool refuses(unsigned long page, bool* first);
    // Remembers a page read that holds only zeros, as refuses() does.
    void readBlank(unsigned long page, bool* first);
    void tellFirst() const;

private:
    MdbHandle* mdb_;
    Told firstMissing_;
    quint64 pages_ = 0;
    quint64 needed_ = 0;
    quint64 blank_ = 0;
};

} // namespace darvela::data
