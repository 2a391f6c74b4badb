#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <tuple>
#include <type_traits>
#include <utility>

namespace darvela {

class Error;
class Prompts;

// The status line's words for a base found damaged: the file and what to do, on one line. A
// damaged base stays so for the run, so the status line no longer says all is well.
QString damageStatus(const Error& damage);

// Runs the work of an event handler, so that no exception crosses the event loop: an Error is
// shown in the error box under the handler's module and procedure, and ProgramEnd ends the
// event loop with its exit code. True when the work finished.
bool guarded(Prompts& prompts, const QString& module, const QString& procedure,
             const std::function<void()>& work);

namespace guard_detail {

template <class F, class Tuple, std::size_t... I> constexpr bool takes(std::index_sequence<I...>) {
    return std::is_invocable_v<F&, std::tuple_element_t<I, Tuple>...>;
}

// Calls f with as many of the leading arguments as it takes, as Qt does for a slot.
template <std::size_t N, class F, class Tuple> void callLeading(F& f, const Tuple& args) {
    if constexpr (takes<F, Tuple>(std::make_index_sequence<N>{}))
        [&]<std::size_t... I>(std::index_sequence<I...>) {
            std::invoke(f, std::get<I>(args)...);
        }
    (std::make_index_sequence<N>{});
    else if constexpr (N > 0) callLeading<N - 1>(f, args);
    else static_assert(N > 0, "the handler takes none of the signal's leading arguments");
}

// A member function of a receiver, called as a handler.
template <class Receiver, class Slot> struct MemberCall {
    Receiver* receiver;
    Slot slot;
    template <class... Args>
    requires std::is_invocable_v<Slot, Receiver*, Args...>
    void operator()(Args&&... args) const {
        std::invoke(slot, receiver, std::forward<Args>(args)...);
    }
};

} // namespace guard_detail

// The one way in which a window ties a signal, a deferred call or a command to code of its
// own: the handler runs under guarded(), reported under the window's module and the handler's
// procedure. A handler takes the signal's leading arguments, or none. scripts/check-handlers
// refuses any other tie in the windows' folders, so no handler can forget the guard.
class Guard {
public:
    Guard(Prompts& prompts, QString module) : prompts_(&prompts), module_(std::move(module)) {}

    bool run(const QString& procedure, const std::function<void()>& work) const {
        return guarded(*prompts_, module_, procedure, work);
    }

    template <class Sender, class Signal, class Handler>
    QMetaObject::Connection connect(const Sender* sender, Signal signal, const QObject* context,
                                    QString procedure, Handler handler) const {
        return QObject::connect(sender, signal, context,
                                Guarded<Handler>{*this, std::move(procedure), std::move(handler)});
    }
    template <class Sender, class Signal, class Receiver, class Slot>
    requires std::is_member_function_pointer_v<Slot> QMetaObject::Connection
    connect(const Sender* sender, Signal signal, Receiver* receiver, QString procedure, Slot slot)
    const {
        return connect(sender, signal, static_cast<const QObject*>(receiver), std::move(procedure),
                       guard_detail::MemberCall<Receiver, Slot>{receiver, slot});
    }

    // Runs the handler once control is back in the event loop, while the context lives.
    template <class Handler>
    void later(const QObject* context, QString procedure, Handler handler) const {
        QTimer::singleShot(0, context,
                           Guarded<Handler>{*this, std::move(procedure), std::move(handler)});
    }

    Prompts& prompts() const { return *prompts_; }
    const QString& module() const { return module_; }

private:
    template <class Handler> struct Guarded;

    Prompts* prompts_;
    QString module_;
};

template <class Handler> struct Guard::Guarded {
    Guard guard;
    QString procedure;
    Handler handler;
    template <class... Args> void operator()(const Args&... args) {
        guard.run(procedure, [&] {
            guard_detail::callLeading<sizeof...(Args)>(handler, std::forward_as_tuple(args...));
        });
    }
};

} // namespace darvela
