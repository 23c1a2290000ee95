/*
 * Keeps the accent colour the look uses, and the colour actually drawn, which fades toward each
 * new accent. Each update chooses a candidate: a preset at once, an accent around the player's top
 * finish colour, or one around the playing song's cover colours, which arrive later through a
 * future. The candidate goes through offer, which takes it only while no later update has begun.
 * It then restarts the fade from whatever colour is on screen.
 */
#include "AccentStore.h"

#include "core/SettingKeys.h"

#include "ColorMath.h"
#include "Motion.h"
#include "ShellObjects.h"
#include "core/Defaults.h"
#include "core/FutureResult.h"

#include <QVariantAnimation>

AccentStore::AccentStore(const Defaults& defaults, CoverColors coverColors, QObject* parent)
    : QObject(parent), m_coverColors(std::move(coverColors)), m_accent(Accent::magenta()),
      m_drawn(Accent::magenta()) {
    // A preset shows at once; "player" and "cover" stay magenta until the first update has run.
    if (auto choice =
            AccentChoices::fromRaw(defaults.declared(QString::fromLatin1(SettingKeys::accent)).toString()))
        if (auto preset = AccentChoices::preset(*choice)) m_accent = m_drawn = *preset;

    // The fade runs from 0 to 1, and each step sets the drawn colour to a blend from the fade's
    // start colour toward the current accent.
    m_fade = new QVariantAnimation(this);
    m_fade->setStartValue(0.0);
    m_fade->setEndValue(1.0);
    m_fade->setDuration(Motion::accentChangeMs);
    m_fade->setEasingCurve(Motion::easeInOutCurve());
    connect(m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_drawn = Accent::blend(m_fadeFrom, m_accent, v.toDouble());
        emit drawnChanged();
    });
}

AccentStore::~AccentStore() = default;

std::optional<Accent> AccentStore::accentFor(const QColor& finishTop) {
    // A finish with saturation below 0.25 (a grey, say) gives no accent, so the player choice
    // falls back to magenta.
    if (ColorMath::hsb(finishTop).s < 0.25) return std::nullopt;
    return Accent::around(finishTop);
}

void AccentStore::update(AccentChoice choice, const QColor& playerTop, const QUrl& playing) {
    // Every update takes a new number. A cover lookup that ends after a later update carries the
    // older number, and offer drops it.
    const quint64 generation = ++m_generation;
    if (choice == AccentChoice::cover) {
        if (playing.isEmpty() || !m_coverColors) return offer(Accent::magenta(), generation);
        whenDone(m_coverColors(playing), this, [this, generation](const QList<QColor>& colors) {
            // Fewer than two cover colours gives magenta.
            offer(colors.size() >= 2 ? Accent::around(colors.at(0), colors.at(1)) : Accent::magenta(),
                  generation);
        });
        return;
    }
    if (choice == AccentChoice::player)
        return offer(accentFor(playerTop).value_or(Accent::magenta()), generation);
    // Every other choice is taken as a preset.
    offer(*AccentChoices::preset(choice), generation);
}

void AccentStore::update(const QString& choice, const QColor& playerTop, const QUrl& playing) {
    // A raw value that names no choice stands as magenta.
    update(AccentChoices::fromRaw(choice).value_or(AccentChoice::magenta), playerTop, playing);
}

void AccentStore::offer(const Accent& candidate, quint64 generation) {
    // A stale or unchanged candidate leaves the accent alone and does not restart the fade.
    if (generation != m_generation || candidate == m_accent) return;
    // The fade starts from the colour shown now, so a change in the middle of a fade carries on
    // from there rather than jumping.
    m_fadeFrom = m_drawn;
    m_accent = candidate;
    emit accentChanged();
    m_fade->stop();
    m_fade->start();
}

QStringList AccentStore::choices() const {
    QStringList out;
    for (AccentChoice c : AccentChoices::all())
        out << AccentChoices::rawValue(c);
    return out;
}

QString AccentStore::choiceName(const QString& raw) const {
    auto c = AccentChoices::fromRaw(raw);
    return c ? AccentChoices::name(*c) : QString();
}

QVariant AccentStore::preset(const QString& raw) const {
    auto c = AccentChoices::fromRaw(raw);
    auto p = c ? AccentChoices::preset(*c) : std::nullopt;
    return p ? QVariant::fromValue(*p) : QVariant();
}

AccentStore* AccentStore::create(QQmlEngine* engine, QJSEngine*) {
    return ShellObjects::accentStore(engine);
}
