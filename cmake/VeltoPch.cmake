# Precompiled headers: every source of ours reads the same standard and Qt headers (QtCore, and Qt QML and
# Qt Quick for the modules over them) before its own first line. Each library precompiles those our sources
# include most, of the Qt modules it links; the modules over Qt Quick share the shell's. Only headers from
# outside the project are listed, so a change to our own headers never rebuilds a precompiled one. The test
# programs have none: Qt Test defines a macro naming each program's own build folder, which no shared
# precompiled header could match, and their files compile as a few unity sources, which leaves little to save.
option(VELTO_PRECOMPILE_HEADERS "Precompile the standard and Qt headers most sources include" ON)

set(VELTO_PCH_CORE
    <algorithm> <array> <atomic> <cmath> <functional> <limits> <memory> <mutex> <optional> <utility> <vector>
    <QByteArray> <QDir> <QFile> <QFileInfo> <QHash> <QJsonArray> <QJsonDocument> <QJsonObject> <QList>
    <QObject> <QPointer> <QSet> <QString> <QStringList> <QTimer> <QUrl> <QVariant> <QVariantList> <QVariantMap>)
set(VELTO_PCH_QML ${VELTO_PCH_CORE}
    <QColor> <QImage> <QPainter> <QQmlEngine> <QtQml/qqmlregistration.h> <QAbstractListModel>)
set(VELTO_PCH_QUICK ${VELTO_PCH_QML} <QQuickItem> <QQuickPaintedItem> <QQuickWindow>)

if(VELTO_PRECOMPILE_HEADERS)
    # A precompiled header made with other options than a source's is passed over in silence and the source
    # compiles as slowly as before; say so in the build's output instead (a warning, also in the tests).
    add_compile_options(-Winvalid-pch -Wno-error=invalid-pch)
    # ccache caches sources compiled with a precompiled header only when told that the header's macros and
    # time stamps may be trusted.
    if(CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache")
        set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env
            CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
            ${CMAKE_CXX_COMPILER_LAUNCHER})
    endif()
endif()

# velto_precompile(<target> <set>): <target>'s sources start from the precompiled headers of <set>
# (CORE, QML or QUICK).
function(velto_precompile target set)
    if(VELTO_PRECOMPILE_HEADERS)
        target_precompile_headers(${target} PRIVATE ${VELTO_PCH_${set}})
    endif()
endfunction()

# velto_precompile_like(<target> <donor>): <target> reuses <donor>'s precompiled headers, which were made with
# the same compile options.
function(velto_precompile_like target donor)
    if(VELTO_PRECOMPILE_HEADERS)
        target_precompile_headers(${target} REUSE_FROM ${donor})
    endif()
endfunction()
