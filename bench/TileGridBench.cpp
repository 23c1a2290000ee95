// A wall of 10,000 album tiles in a lazy grid, as the album and artist pages show them, with covers already
// in the picture cache. Measures the frames of scrolling through it (goal: under 16 ms each, GUI thread
// included) and the GUI-thread time to make one tile.
#include "support/ThreadClock.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <benchmark/benchmark.h>
#include <ctime>
#include <memory>

namespace {
constexpr int coverCount = 40;

struct Scene {
    QTemporaryDir covers;
    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;
    QQuickItem* grid = nullptr;

    Scene() {
        for (int i = 0; i < coverCount; ++i) {
            QImage image(300, 300, QImage::Format_RGB32);
            image.fill(QColor::fromHsv(i * 9, 160, 200));
            QPainter(&image).fillRect(40, 40, 120, 120, Qt::black);
            image.save(covers.filePath(QStringLiteral("cover%1.png").arg(i)));
        }
        engine.addImportPath(QStringLiteral("qrc:/"));
        engine.rootContext()->setContextProperty(QStringLiteral("coverFolder"),
                                                 QUrl::fromLocalFile(covers.path()).toString());
        QQmlComponent component(&engine);
        component.setData(R"(
            import QtQuick
            import Velto.Kit
            Window {
                width: 1280; height: 800; visible: true; color: "black"
                GridView {
                    objectName: "grid"
                    anchors.fill: parent
                    anchors.margins: 20
                    cellWidth: 180; cellHeight: 180
                    model: 10000
                    delegate: Item {
                        id: cell
                        required property int index
                        width: 180; height: 180
                        z: tile.lifted ? 1 : 0
                        Tile {
                            id: tile
                            anchors.fill: parent
                            anchors.margins: 10
                            picture: coverFolder + "/cover" + (cell.index % 40) + ".png"
                            title: "Album " + cell.index
                            subtitle: "Artist " + Math.floor(cell.index / 12)
                            label: Tile.Always
                            actions: [
                                HoverAction { symbol: "play.fill"; label: "Play" },
                                HoverAction { symbol: "pin"; label: "Pin" }
                            ]
                        }
                    }
                }
            })",
                          QUrl());
        window.reset(qobject_cast<QQuickWindow*>(component.create()));
        if (!window) qFatal("%s", qPrintable(component.errorString()));
        grid = window->findChild<QQuickItem*>(QStringLiteral("grid"));
        // Load every cover once so that scrolling finds them all in the cache.
        for (int i = 0; i < 3; ++i) {
            grid->setProperty("contentY", i * 800);
            waitFrame();
            QTest::qWait(200);
        }
        grid->setProperty("contentY", 0);
        waitFrame();
    }
    bool waitFrame() {
        QSignalSpy swapped(window.get(), &QQuickWindow::frameSwapped);
        window->update();
        return swapped.wait(5000);
    }
};

// Made on first use and let go in main while the application still exists: a window outliving the
// application waits at exit for a render loop that is already gone.
std::unique_ptr<Scene> theScene;

Scene& scene() {
    if (!theScene) theScene = std::make_unique<Scene>();
    return *theScene;
}

void BM_TileGridScrollFrame(benchmark::State& state) {
    Scene& s = scene();
    double y = 0, worst = 0, worstGui = 0;
    const double end = s.grid->property("contentHeight").toDouble() - 800;
    for (auto _ : state) {
        QSignalSpy swapped(s.window.get(), &QQuickWindow::frameSwapped);
        QElapsedTimer wall;
        wall.start();
        const double cpu0 = threadSeconds();
        y += 60; // a third of a row per frame, as a flick moves it
        if (y > end) y = 0;
        s.grid->setProperty("contentY", y);
        s.window->update();
        swapped.wait(5000);
        const double t = double(wall.nsecsElapsed()) / 1e9;
        state.SetIterationTime(t);
        worst = std::max(worst, t);
        worstGui = std::max(worstGui, threadSeconds() - cpu0);
    }
    state.counters["worst_ms"] = worst * 1000;
    state.counters["gui_ms_max"] = worstGui * 1000;
    state.counters["goal_ms"] = 16;
}
BENCHMARK(BM_TileGridScrollFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(600);

// Making one tile with its cover, caption and two actions (not yet hovered), off screen.
void BM_MakeTile(benchmark::State& state) {
    Scene& s = scene();
    QQmlComponent component(&s.engine);
    component.setData(R"(
        import QtQuick
        import Velto.Kit
        Tile {
            width: 160; height: 160
            picture: coverFolder + "/cover3.png"
            title: "Album"; subtitle: "Artist"; label: Tile.Always
            actions: [ HoverAction { symbol: "play.fill"; label: "Play" } ]
        })",
                      QUrl());
    QQuickItem* parent = s.window->contentItem();
    for (auto _ : state) {
        std::unique_ptr<QObject> tile(component.create());
        if (auto* item = qobject_cast<QQuickItem*>(tile.get())) item->setParentItem(parent);
        state.PauseTiming();
        tile.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MakeTile)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    theScene.reset();
    return 0;
}
