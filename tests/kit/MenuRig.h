/*
 * Replaces the menu's clock and window layer with fakes, so MenuController and MenuLevel run in
 * plain tests with no timers or window. It also builds rows and pages of a given shape. Time moves
 * only when a test calls advance, which runs the queued actions in due order.
 */
#pragma once

#include "kit/DropMenu.h"
#include "kit/MenuController.h"

#include <QObject>
#include <map>
#include <vector>

// Time stepped by hand: actions run when `advance` passes their time.
class FakeMenuClock : public Clock {
public:
    double now() const override { return m_now; }
    void after(double seconds, QObject* context, std::function<void()> action) override {
        // The due time is stored as an absolute time, so later calls to advance count down to it.
        m_waiting.push_back({m_now + seconds, context, std::move(action)});
    }
    void advance(double seconds) {
        const double until = m_now + seconds;
        // Each pass takes the earliest action still due. An action queued while advancing
        // therefore runs in the same call if it falls within the step. With equal due times, the
        // strict < keeps the first one queued.
        for (;;) {
            auto next = m_waiting.end();
            for (auto it = m_waiting.begin(); it != m_waiting.end(); ++it)
                if (it->due <= until + 1e-9 && (next == m_waiting.end() || it->due < next->due)) next = it;
            if (next == m_waiting.end()) break;
            Waiting w = std::move(*next);
            m_waiting.erase(next);
            // now() reads the action's own due time while it runs.
            m_now = w.due;
            // An action whose context object has been destroyed is dropped without running.
            if (w.context) w.action();
        }
        m_now = until;
    }

private:
    struct Waiting {
        double due;
        QPointer<QObject> context;
        std::function<void()> action;
    };
    double m_now = 0;
    std::vector<Waiting> m_waiting;
};

// A window's menu layer without a window: a content area and the levels it was asked to draw.
class FakeMenuHost : public QObject, public MenuHost {
public:
    explicit FakeMenuHost(QRectF visible = {0, 0, 1280, 800}) : m_visible(visible) {}
    QObject* hostObject() override { return this; }
    QRectF visibleArea() const override { return m_visible; }
    bool reduceMotion() const override { return reduce; }
    bool keyboardDriving() const override { return keyboard; }
    void attach(MenuController*) override {}
    void present(MenuLevel* level) override { presented.push_back(level); }
    void dismiss(MenuLevel* level) override {
        dismissed.push_back(level->depth());
        // Records the depth, which the tests compare, and frees the level later rather than while
        // a call still uses it.
        level->deleteLater();
    }

    bool reduce = false;
    bool keyboard = false;
    std::vector<MenuLevel*> presented;
    std::vector<int> dismissed;

private:
    QRectF m_visible;
};

inline DropMenuItem plain(const QString& title, std::function<void()> run = {}) {
    return DropMenuItem(title, false, false, std::move(run));
}
inline DropMenuItem leading(const QString& title, std::function<DropMenuPage()> opens) {
    return DropMenuItem(title, false, false, std::move(opens), {});
}
// A page of plain rows in sections of the given sizes, titled when `titled`.
inline DropMenuPage pageOf(std::vector<int> sizes, bool titled = false) {
    std::vector<DropMenuSection> sections;
    int n = 0;
    for (int size : sizes) {
        DropMenuSection s;
        // Row numbers run on across sections, so sizes {2, 1} give rows 0, 1 and 2.
        if (titled) s.title = QStringLiteral("section %1").arg(sections.size());
        for (int i = 0; i < size; ++i)
            s.items.push_back(plain(QStringLiteral("row %1").arg(n++)));
        sections.push_back(std::move(s));
    }
    return DropMenuPage(std::move(sections));
}
