/*
 * Keeps one SongLists object per QML engine in an engine slot, and builds that engine's all-songs
 * model the first time it is asked for, wiring it to the engine's stores.
 */
#include "SongLists.h"

#include "shell/AppStores.h"
#include "shell/EngineSlot.h"

namespace {
constexpr EngineSlot<SongLists> slot("veltoSongLists");
}

SongLists* SongLists::create(QQmlEngine* engine, QJSEngine*) {
    return slot.installedOr(engine, [](QQmlEngine& e) {
        auto* lists = new SongLists(&e);
        // all() needs the engine to reach the stores; without it the model is created but left
        // unwired.
        lists->m_engine = &e;
        return lists;
    });
}

AllSongsModel* SongLists::all() {
    if (!m_all) {
        m_all = new AllSongsModel(this);
        // CppOwnership stops QML from deleting the model once it is handed to JavaScript; this
        // object, as its parent, owns it.
        QQmlEngine::setObjectOwnership(m_all, QQmlEngine::CppOwnership);
        if (m_engine) {
            AppStores* stores = AppStores::create(m_engine, nullptr);
            m_all->setDefaults(stores->defaults);
            m_all->setPlayer(stores->player);
            m_all->setLibrary(stores->library);
        }
    }
    return m_all;
}
