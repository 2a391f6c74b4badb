// A workbook's window.

#include "platform/spreadsheet/workbook.h"

#include "platform/spreadsheet/book_p.h"

#include <com/sun/star/awt/PosSize.hpp>
#include <com/sun/star/awt/Toolkit.hpp>
#include <com/sun/star/awt/XTopWindow2.hpp>
#include <com/sun/star/frame/XTitle.hpp>

namespace darvela::spreadsheet {

using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;

void Workbook::show() {
    guarded(*h->connection, [&] {
        auto window = windowOf(*h);
        if (!window.is())
            throw goneError();
        Reference<css::awt::XTopWindow2> top(window, UNO_QUERY);
        if (!window->isVisible()) {
            // A hidden document has no size of its own yet: it opens on the work area of the
            // screen, maximised as the office opens a new document.
            const auto area = css::awt::Toolkit::create(h->connection->context)->getWorkArea();
            window->setPosSize(area.X, area.Y, area.Width, area.Height, css::awt::PosSize::POSSIZE);
            window->setVisible(true);
            if (top.is())
                top->setIsMaximized(true);
        } else if (top.is() && top->getIsMinimized()) {
            top->setIsMinimized(false);
        }
        auto frame = modelOf(*h)->getCurrentController()->getFrame();
        frame->activate();
        if (top.is())
            top->toFront();
        window->setFocus();
        // The office's own request to take the keyboard can be refused: the user's last keys
        // went to this program. The workbook was asked for, so it takes the keyboard.
        if (Reference<css::frame::XTitle> title(frame, UNO_QUERY); title.is())
            activateOnDesktop(fromUno(title->getTitle()));
    });
}

bool Workbook::isVisible() const {
    return guarded(*h->connection, [&] {
        auto window = windowOf(*h);
        return window.is() && window->isVisible();
    });
}

QString Workbook::title() const {
    return guarded(*h->connection, [&] {
        return fromUno(Reference<css::frame::XTitle>(h->document, UNO_QUERY_THROW)->getTitle());
    });
}

} // namespace darvela::spreadsheet
