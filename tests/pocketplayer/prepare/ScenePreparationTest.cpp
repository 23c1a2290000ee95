#include "pocketplayer/ScenePreparation.h"
#include "core/LoadableModules.h"
#include "shell/AppModel.h"
#include "support/SampleProgram.h"

#include <QDirIterator>
#include <QFile>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QProcess>
#include <QSGRendererInterface>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

// The helper that has the GL driver compile the player pages' 3-D shaders before a page first shows one,
// with the whole program on an X display of the test's own (Mesa's software GL, whose on-disk shader cache
// keeps what it compiled: one file per compiled shader or variant).
namespace {

// The files of Mesa's shader cache under `folder`.
int cacheEntries(const QString& folder) {
    int n = 0;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        if (it.fileName() != QLatin1String("index")) ++n;
    }
    return n;
}

// Mesa's cache in the test's own cache folder, one file an entry (newer Mesa keeps all entries in a few
// database files unless told so; Debian 12's keeps one file an entry either way), for the helper too.
void ownMesaCache() {
    qunsetenv("MESA_SHADER_CACHE_DIR");
    qunsetenv("MESA_SHADER_CACHE_DISABLE");
    qputenv("MESA_DISK_CACHE_MULTI_FILE", "1");
}

QString mesaCache() {
    return qEnvironmentVariable("XDG_CACHE_HOME") + QStringLiteral("/mesa_shader_cache");
}

// Whether this machine draws with GL, found apart from the helper (whose fault must not pass for the
// machine's): a context is made, a pixel is drawn with a shader program of our own into a framebuffer of
// our own, and the pixel reads back in its colour.
bool drawsAPixel() {
    QOffscreenSurface surface;
    surface.create();
    QOpenGLContext context;
    if (!context.create() || !context.makeCurrent(&surface)) return false;
    QOpenGLFunctions* gl = context.functions();
    GLuint colour = 0, frame = 0, buffer = 0;
    gl->glGenRenderbuffers(1, &colour);
    gl->glBindRenderbuffer(GL_RENDERBUFFER, colour);
    gl->glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA4, 4, 4);
    gl->glGenFramebuffers(1, &frame);
    gl->glBindFramebuffer(GL_FRAMEBUFFER, frame);
    gl->glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    const bool complete = gl->glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;

    const auto compiled = [gl](GLenum kind, const char* source) {
        const GLuint shader = gl->glCreateShader(kind);
        gl->glShaderSource(shader, 1, &source, nullptr);
        gl->glCompileShader(shader);
        return shader;
    };
    const GLuint vertex = compiled(GL_VERTEX_SHADER, "attribute vec2 at;\n"
                                                     "void main() { gl_Position = vec4(at, 0.0, 1.0); }\n");
    const GLuint fragment =
        compiled(GL_FRAGMENT_SHADER, "#ifdef GL_ES\nprecision mediump float;\n#endif\n"
                                     "void main() { gl_FragColor = vec4(0.0, 1.0, 0.0, 1.0); }\n");
    const GLuint program = gl->glCreateProgram();
    gl->glAttachShader(program, vertex);
    gl->glAttachShader(program, fragment);
    gl->glBindAttribLocation(program, 0, "at");
    gl->glLinkProgram(program);
    GLint linked = 0;
    gl->glGetProgramiv(program, GL_LINK_STATUS, &linked);

    // One triangle over the whole frame.
    const GLfloat corners[] = {-1, -1, 3, -1, -1, 3};
    gl->glGenBuffers(1, &buffer);
    gl->glBindBuffer(GL_ARRAY_BUFFER, buffer);
    gl->glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    gl->glViewport(0, 0, 4, 4);
    gl->glClearColor(1, 0, 0, 1);
    gl->glClear(GL_COLOR_BUFFER_BIT);
    unsigned char pixel[4] = {};
    if (complete && linked) {
        gl->glUseProgram(program);
        gl->glEnableVertexAttribArray(0);
        gl->glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
        gl->glDrawArrays(GL_TRIANGLES, 0, 3);
        gl->glReadPixels(2, 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    }
    gl->glDeleteBuffers(1, &buffer);
    gl->glDeleteProgram(program);
    gl->glDeleteShader(vertex);
    gl->glDeleteShader(fragment);
    gl->glBindFramebuffer(GL_FRAMEBUFFER, context.defaultFramebufferObject());
    gl->glDeleteFramebuffers(1, &frame);
    gl->glDeleteRenderbuffers(1, &colour);
    const bool ok = gl->glGetError() == GL_NO_ERROR;
    context.doneCurrent();
    return ok && pixel[0] == 0 && pixel[1] == 255 && pixel[2] == 0;
}

// Whether Mesa here keeps the shaders it compiles in its cache, in one of `folders`: the probe's own
// shaders show there (written on a thread of Mesa's, so a moment later).
bool keepsShaders(const QStringList& folders) {
    return QTest::qWaitFor(
        [&] {
            return std::any_of(folders.cbegin(), folders.cend(),
                               [](const QString& f) { return cacheEntries(f) > 0; });
        },
        5000);
}

// Every 3-D picture host of the window has its scene in place, drawn whole.
bool picturesDrawn(QQuickWindow* window) {
    QList<QQuickItem*> all;
    collectItems(window->contentItem(), all);
    int hosts = 0;
    for (QQuickItem* item : all) {
        if (item->objectName() != QLatin1String("deviceScene") || !item->isVisible()) continue;
        ++hosts;
        if (!item->property("drawn").toBool()) return false;
    }
    return hosts > 0;
}

// Until the window has drawn `n` more frames.
bool framesDrawn(QQuickWindow* window, int n) {
    int frames = 0;
    QObject receiver;
    QObject::connect(window, &QQuickWindow::frameSwapped, &receiver, [&] { ++frames; });
    window->update();
    return QTest::qWaitFor(
        [&] {
            window->update();
            return frames >= n;
        },
        30000);
}

int runHelper(const QStringList& extraEnvironment = {}) {
    QProcess helper;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString& pair : extraEnvironment)
        environment.insert(pair.section(u'=', 0, 0), pair.section(u'=', 1));
    helper.setProcessEnvironment(environment);
    helper.setProcessChannelMode(QProcess::ForwardedChannels);
    helper.start(ScenePreparation::helperProgram(), {LoadableModules::folder()});
    if (!helper.waitForFinished(120000)) return -1;
    return helper.exitStatus() == QProcess::NormalExit ? helper.exitCode() : -1;
}

// The pid of a child of `parent` whose command name is `name`, or 0.
qint64 childNamed(qint64 parent, const QByteArray& name) {
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString& pid : pids) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly)) continue;
        const QByteArray line = stat.readAll();
        const qsizetype open = line.indexOf('('), close = line.lastIndexOf(')');
        if (open < 0 || close < open) continue;
        const QList<QByteArray> rest = line.mid(close + 2).split(' ');
        if (line.mid(open + 1, close - open - 1) == name && rest.size() > 1 && rest[1].toLongLong() == parent)
            return pid.toLongLong();
    }
    return 0;
}

// Whether process `pid` still runs (a zombie has ended).
bool running(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return false;
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    return close > 0 && line.size() > close + 2 && line[close + 2] != 'Z';
}

// Set before the program's window makes the first GL context, when Mesa reads it.
struct OwnMesaCache {
    OwnMesaCache() { ownMesaCache(); }
};

// The test's own cache folder (TestHome) holds Mesa's cache too: it starts empty.
struct Program : OwnMesaCache, SampleProgram {};

} // namespace

// As the program does once its start has settled: the helper draws the scenes off-screen; then a user opens
// My Player (both models in the lineup) and picks a sample player. The pages' pictures then find their
// shaders compiled: what the first visit still adds to the cache is the window's own drawing of the finished
// pictures into its buffer (a few variants of Qt Quick's texture shader, which the helper's off-screen frame
// never draws into), where without the helper the visit compiled some 25 shaders and variants, the 3-D ones
// taking over a second on the GUI thread.
TEST(ScenePreparation, PreparedScenesLeaveThePlayerPagesAlmostNothingToCompile) {
    Program program;
    ASSERT_TRUE(program.window);
    if (program.window->rendererInterface()->graphicsApi() != QSGRendererInterface::OpenGL)
        GTEST_SKIP() << "the window does not draw with GL";
    if (!drawsAPixel()) GTEST_SKIP() << "this machine cannot draw with GL";
    if (!keepsShaders({mesaCache()})) GTEST_SKIP() << "Mesa keeps no shader cache here";
    // At the tests' own priority: at the lowest, a machine kept busy would leave it no CPU for minutes.
    ScenePreparation* preparation =
        ScenePreparation::startOnceSettled(program.window, program.app.library(), 0, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return preparation->done(); }, 120000));
    ASSERT_TRUE(QFile::exists(ScenePreparation::stampFile()));
    // What the window drew so far is written too.
    QTest::qWait(500);
    const int prepared = cacheEntries(mesaCache());

    program.app.app().go(Nav::Page::playerSummary);
    ASSERT_TRUE(QTest::qWaitFor([&] { return picturesDrawn(program.window); }, 30000));
    ASSERT_TRUE(framesDrawn(program.window, 3));
    program.app.app().setSamplePlayer(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return picturesDrawn(program.window); }, 30000));
    ASSERT_TRUE(framesDrawn(program.window, 3));
    // Mesa writes its cache on a thread of its own.
    QTest::qWait(1000);
    EXPECT_LE(cacheEntries(mesaCache()) - prepared, 6) << "shaders the pages compiled on the GUI thread";
}

// Once the helper has prepared the scenes for this GL, a later start's helper draws nothing: its stamp
// matches. Another GL (a driver update) or another helper makes it draw them again. Each run here gets a
// driver cache of its own, so that what it drew shows as new entries there.
TEST(ScenePreparation, TheHelperDrawsOnlyWhatItHasNotPreparedForThisGl) {
    TestHome home;
    ownMesaCache();
    QTemporaryDir probe, first, second, third;
    // The probe's shaders go to a cache of their own, or, where Mesa had read where its cache lives before
    // (it does so once a process), to the test's own.
    qputenv("MESA_SHADER_CACHE_DIR", QFile::encodeName(probe.path()));
    if (!drawsAPixel()) GTEST_SKIP() << "this machine cannot draw with GL";
    if (!keepsShaders({probe.path(), mesaCache()})) GTEST_SKIP() << "Mesa keeps no shader cache here";
    qunsetenv("MESA_SHADER_CACHE_DIR");
    ASSERT_EQ(runHelper({QStringLiteral("MESA_SHADER_CACHE_DIR=") + first.path()}), 0);
    EXPECT_GT(cacheEntries(first.path()), 0) << "the helper drew nothing";
    QFile stamp(ScenePreparation::stampFile());
    ASSERT_TRUE(stamp.open(QIODevice::ReadOnly));
    const QByteArray kept = stamp.readAll();
    stamp.close();
    EXPECT_TRUE(kept.contains("Mesa")) << kept.constData();

    ASSERT_EQ(runHelper({QStringLiteral("MESA_SHADER_CACHE_DIR=") + second.path()}), 0);
    EXPECT_EQ(cacheEntries(second.path()), 0);

    ASSERT_TRUE(stamp.open(QIODevice::WriteOnly | QIODevice::Truncate));
    stamp.write(QByteArray(kept).replace("Mesa", "Mesa (older)"));
    stamp.close();
    ASSERT_EQ(runHelper({QStringLiteral("MESA_SHADER_CACHE_DIR=") + third.path()}), 0);
    EXPECT_GT(cacheEntries(third.path()), 0);
}

// The program's helper ends with the program: a user who quits within seconds of the first start leaves
// nothing drawing behind, and as the helper noted nothing, the next start prepares the scenes again.
TEST(ScenePreparation, TheHelperEndsWithTheProgram) {
    TestHome home;
    ownMesaCache();
    QProcess velto;
    velto.setProcessChannelMode(QProcess::ForwardedChannels);
    velto.start(QStringLiteral(VELTO_BUILD_DIR "/velto"), {});
    ASSERT_TRUE(velto.waitForStarted(10000));
    qint64 helper = 0;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            helper = childNamed(velto.processId(), "velto-prepare-s");
            return helper != 0 || velto.state() != QProcess::Running;
        },
        60000));
    ASSERT_NE(helper, 0) << "the program ended before it started its helper";
    velto.terminate();
    ASSERT_TRUE(velto.waitForFinished(10000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !running(helper); }, 10000));
    EXPECT_FALSE(QFile::exists(ScenePreparation::stampFile()));
}
