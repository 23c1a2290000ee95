#pragma once

#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "core/Defaults.h"
#include "kit/SettingsPage.h"

// The view state of one visit to the settings page, made with the page and gone with it, so every visit
// starts on music with an empty key field: the section shown (of music, playback, theme, quickplay, artist
// pictures and about, the table in SettingsController.cpp), the Last.fm key being typed and whether the
// user chose to change the stored key. It also reads the stored accent choice for the theme section.
class SettingsController : public SettingsPage {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString keyDraft READ keyDraft WRITE setKeyDraft NOTIFY keyDraftChanged)
    Q_PROPERTY(bool editingKey READ editingKey WRITE setEditingKey NOTIFY editingKeyChanged)
    // The settings store read; the views hand in `Stores.defaults`.
    Q_PROPERTY(Defaults* defaults READ defaults WRITE setDefaults NOTIFY defaultsChanged)
    // The raw value of the accent in use: the stored "accent" when it is one of the eight, else "magenta".
    Q_PROPERTY(QString accentChoice READ accentChoice NOTIFY accentChoiceChanged)

public:
    explicit SettingsController(QObject* parent = nullptr);

    QString keyDraft() const { return m_keyDraft; }
    void setKeyDraft(const QString& draft);
    bool editingKey() const { return m_editingKey; }
    void setEditingKey(bool on);
    Defaults* defaults() const { return m_defaults; }
    void setDefaults(Defaults* defaults);
    QString accentChoice() const;

signals:
    void keyDraftChanged();
    void editingKeyChanged();
    void defaultsChanged();
    void accentChoiceChanged();

private:
    QString m_keyDraft;
    bool m_editingKey = false;
    QPointer<Defaults> m_defaults;
    QMetaObject::Connection m_connection;
};
