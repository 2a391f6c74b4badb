// A workbook's window.

#include "platform/spreadsheet/workbook.h"

#include "platform/spreadsheet/book_p.h"

#include <com/sun/star/awt/PosSize.hpp>
#include <com/sun/star/awt/Toolkit.hpp>
#include <com/sun/star/awt/XTopWindow2.hpp>
#include <com/sun/star/frame/FrameAction.hpp>
#include <com/sun/star/frame/ModuleManager.hpp>
#include <com/sun/star/frame/XFrameActionListener.hpp>
#include <com/sun/star/frame/XTitle.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <cppuhelper/implbase1.hxx>

#include <QCoreApplication>

namespace darvela::spreadsheet {

using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;

namespace {

// A shown workbook that the user closes by the office's own Close (Ctrl+W, or Файл > Закрыть)
// leaves its window behind with the office's Start Center in it, over the program and the whole
// screen. The window of a shown workbook is watched, and once the Start Center stands in it, it
// is closed: from the program's thread, after the office has finished telling.
class StartCenterCloser : public cppu::WeakImplHelper1<css::frame::XFrameActionListener> {
public:
    explicit StartCenterCloser(Reference<css::uno::XComponentContext> context)
        : context_(std::move(context)) {}

    void SAL_CALL frameAction(const css::frame::FrameActionEvent& e) override {
        if (e.Action != css::frame::FrameAction_COMPONENT_REATTACHED &&
            e.Action != css::frame::FrameAction_COMPONENT_ATTACHED)
            return;
        QCoreApplication* app = QCoreApplication::instance();
        if (!app)
            return;
        QMetaObject::invokeMethod(
            app, [context = context_, frame = e.Frame] { closeStartCenter(context, frame); },
            Qt::QueuedConnection);
    }
    void SAL_CALL disposing(const css::lang::EventObject&) override {}

private:
    static void closeStartCenter(const Reference<css::uno::XComponentContext>& context,
                                 const Reference<css::frame::XFrame>& frame) {
        try {
            if (!frame.is() || css::frame::ModuleManager::create(context)->identify(frame) !=
                                   "com.sun.star.frame.StartModule")
                return;
            Reference<css::util::XCloseable>(frame, UNO_QUERY_THROW)->close(true);
        } catch (const css::uno::Exception&) {
            // The office is gone, or the window with it: nothing is left over the program.
        }
    }

    Reference<css::uno::XComponentContext> context_;
};

} // namespace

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
        if (!h->watched) {
            frame->addFrameActionListener(new StartCenterCloser(h->connection->context));
            h->watched = true;
        }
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
