/*
 * Lays out one menu page as a flat list of entries (a divider between sections, an optional
 * heading, then the section's rows), each with its top and height, and serves those entries to the
 * view as a list model. The constructor builds that layout once. rowFrame and row then map between
 * flat row indexes and panel coordinates through the layout and the current scroll offset. Setters
 * signal only on a real change, and the view's pointer and accessibility input is forwarded to the
 * onPointer and onChoose callbacks.
 */
#include "MenuLevel.h"

#include "MenuPlacement.h"

#include <algorithm>

// m_height starts as the estimate; measured replaces it once the view has laid out its rows.
MenuLevel::MenuLevel(DropMenuPage page, int depth, QObject* parent)
    : QAbstractListModel(parent), m_page(std::move(page)), m_depth(depth), m_height(estimate(m_page)) {
    double y = 0;
    int row = 0;
    const auto& sections = m_page.sections();
    for (size_t n = 0; n < sections.size(); ++n) {
        if (n > 0) {
            // For an untitled one-row section followed by a titled two-row section: the row sits
            // at 0, the divider at 28, the heading at 39, the rows at 59 and 87, and the content
            // is 115 high.
            m_entries.push_back({Kind::Divider, y, dividerHeight, -1, {}});
            y += dividerHeight;
        }
        if (sections[n].title) {
            m_entries.push_back({Kind::Heading, y, headingHeight, -1, *sections[n].title});
            y += headingHeight;
        }
        for (const DropMenuItem& item : sections[n].items) {
            // Recorded before the push, so it is the index of the row's own entry.
            m_rowEntry.push_back(int(m_entries.size()));
            m_entries.push_back({Kind::Row, y, rowHeight, row++, item.title});
            y += rowHeight;
        }
    }
    m_contentHeight = y;
}

double MenuLevel::estimate(const DropMenuPage& page) {
    const auto& sections = page.sections();
    const auto titled =
        std::count_if(sections.begin(), sections.end(), [](auto& s) { return bool(s.title); });
    // The same sum the constructor stacks, plus padding top and bottom, capped at the scroll area.
    // For example, one untitled section of 3 items gives 12 + 84 = 96.
    const double h = 2 * padding + rowHeight * double(page.items().size()) + headingHeight * double(titled) +
                     dividerHeight * double(std::max<qsizetype>(qsizetype(sections.size()) - 1, 0));
    return std::min(h, maxScroll + 2 * padding);
}

std::vector<int> MenuLevel::starts(const DropMenuPage& page) {
    std::vector<int> out;
    int sum = 0;
    for (const DropMenuSection& s : page.sections()) {
        out.push_back(sum);
        sum += int(s.items.size());
    }
    return out;
}

void MenuLevel::setLit(std::optional<int> row) {
    // A row outside the page becomes none, so lit never points past the rows.
    if (row && (*row < 0 || *row >= rows())) row.reset();
    if (m_lit == row) return;
    m_lit = row;
    emit litChanged();
}

void MenuLevel::setFocused(std::optional<int> row) {
    if (m_focused == row) return;
    m_focused = row;
    emit focusedChanged();
}

void MenuLevel::setOpened(std::optional<int> row) {
    if (row && (*row < 0 || *row >= rows())) row.reset();
    if (m_opened == row) return;
    m_opened = row;
    emit openedChanged();
}

void MenuLevel::measured(double height) {
    // A height of 12 or less is taken as not yet laid out and ignored.
    if (height <= 2 * padding || height == m_height) return;
    m_height = height;
    emit heightChanged();
}

void MenuLevel::setFrame(const QRectF& frame) {
    if (frame == m_frame) return;
    m_frame = frame;
    emit frameChanged();
}

void MenuLevel::setScrollY(double y) {
    if (y == m_scrollY) return;
    m_scrollY = y;
    emit scrollYChanged();
    // Each step bumps the counter. The delayed hide acts only if no later step came, so the
    // indicator stays until indicatorLinger after the last step.
    if (!overflows() || !m_clock) return;
    const quint64 step = ++m_scrollSteps;
    if (!m_indicatorShown) {
        m_indicatorShown = true;
        emit indicatorShownChanged();
    }
    m_clock->after(indicatorLinger, this, [this, step] {
        if (step != m_scrollSteps || !m_indicatorShown) return;
        m_indicatorShown = false;
        emit indicatorShownChanged();
    });
}

QRectF MenuLevel::rowFrame(int row) const {
    // at() throws for a row outside the page.
    const Entry& e = m_entries.at(size_t(m_rowEntry.at(size_t(row))));
    // For a row at top 59 with 20 scrolled away: 6 + 59 − 20 = 45.
    return {0, padding + e.top - m_scrollY, MenuPlacement::width, e.extent};
}

std::optional<int> MenuLevel::row(const QPointF& p) const {
    // Only what the scroll area shows can be under the pointer.
    if (p.x() < 0 || p.x() >= MenuPlacement::width || p.y() < padding || p.y() >= padding + scrollHeight())
        return std::nullopt;
    // The point in content coordinates. upper_bound finds the first entry starting below it, and
    // the one before contains it; this relies on the entries being in order of top, as the
    // constructor adds them.
    const double y = p.y() - padding + m_scrollY;
    auto it = std::upper_bound(m_entries.begin(), m_entries.end(), y,
                               [](double v, const Entry& e) { return v < e.top; });
    if (it == m_entries.begin()) return std::nullopt;
    const Entry& e = *std::prev(it);
    // Headings, dividers and the space past the last entry give no row.
    if (e.kind != Kind::Row || y >= e.top + e.extent) return std::nullopt;
    return e.row;
}

void MenuLevel::hover(QPointF point, QPointF inWindow) {
    if (onPointer) onPointer(point, inWindow);
}
void MenuLevel::leave() {
    if (onPointer) onPointer(std::nullopt, std::nullopt);
}
void MenuLevel::click(QPointF point) {
    if (const auto r = row(point); r && onChoose) onChoose(*r);
}

void MenuLevel::choose(int row) {
    if (onChoose) onChoose(row);
}

int MenuLevel::rowCount(const QModelIndex& parent) const {
    // The model's rows are all the entries, not only the choosable rows.
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant MenuLevel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= int(m_entries.size())) return {};
    const Entry& e = m_entries[size_t(index.row())];
    // Only rows have an item. Headings and dividers read as unchecked, with no page, and enabled.
    const DropMenuItem* item = e.row >= 0 ? &m_page.items()[size_t(e.row)] : nullptr;
    switch (role) {
    case KindRole:
        return QVariant::fromValue(e.kind);
    case TitleRole:
        return e.title;
    case RowRole:
        return e.row;
    case ExtentRole:
        return e.extent;
    case CheckedRole:
        return item && item->checked;
    case DestructiveRole:
        return item && item->destructive;
    case HasPageRole:
        return item && item->hasPage();
    case EnabledRole:
        return !item || item->enabled;
    case TrailingRole:
        return item ? item->trailing : QString();
    }
    return {};
}

QHash<int, QByteArray> MenuLevel::roleNames() const {
    return {{KindRole, "kind"},       {TitleRole, "title"},        {RowRole, "row"},
            {ExtentRole, "extent"},   {CheckedRole, "checked"},    {DestructiveRole, "destructive"},
            {HasPageRole, "hasPage"}, {EnabledRole, "rowEnabled"}, {TrailingRole, "trailing"}};
}
