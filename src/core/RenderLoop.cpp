/*
 * Sets and checks QSG_RENDER_LOOP: choose fills in "basic" early, and settle later runs decide on
 * a user's loop and overwrites one that is not safe on the GL.
 */
#include "RenderLoop.h"

#include <QDebug>
#include <QRegularExpression>
#include <QtGlobal>

void RenderLoop::choose() {
    if (!qEnvironmentVariableIsSet("QSG_RENDER_LOOP")) qputenv("QSG_RENDER_LOOP", program);
}

RenderLoop::Decision RenderLoop::decide(const QString& asked, const QString& glRenderer) {
    const QString loop = asked.trimmed().toLower();
    // Asking for nothing, or for "basic", needs no renderer check and gives no note.
    if (loop.isEmpty() || loop == QLatin1String(program)) return {QString::fromLatin1(program), {}};
    // Mesa names its software rasterisers in the renderer string: "llvmpipe (LLVM 15.0.6, 256 bits)",
    // "softpipe", "Software Rasterizer" (swrast).
    static const QRegularExpression software(QStringLiteral("llvmpipe|softpipe|swrast|software rasterizer"),
                                             QRegularExpression::CaseInsensitiveOption);
    // With no renderer name, a software GL cannot be told from a hardware one, so the one-thread
    // loop is used.
    if (glRenderer.trimmed().isEmpty())
        return {QString::fromLatin1(program),
                QStringLiteral("render loop \"%1\" asked for, but the GL renderer is unknown: using \"%2\", "
                               "which is safe with any GL")
                    .arg(loop, QLatin1String(program))};
    if (software.match(glRenderer).hasMatch())
        return {
            QString::fromLatin1(program),
            QStringLiteral("render loop \"%1\" asked for, but the GL is a software one (%2), which cannot "
                           "draw two windows from two threads: using \"%3\"")
                .arg(loop, glRenderer.trimmed(), QLatin1String(program))};
    // On a hardware GL the user's loop stands, trimmed and lower-cased: "  Threaded " becomes
    // "threaded".
    return {loop, {}};
}

void RenderLoop::settle(const std::function<QString()>& glRenderer) {
    const QString asked = qEnvironmentVariable("QSG_RENDER_LOOP");
    // Returning here keeps glRenderer, which makes a GL context, from being called when no loop,
    // or the one-thread loop, was asked for.
    if (asked.trimmed().isEmpty() || asked.trimmed().toLower() == QLatin1String(program)) return;
    const Decision decision = decide(asked, glRenderer ? glRenderer() : QString());
    if (decision.note.isEmpty()) return;
    qInfo().noquote() << decision.note;
    qputenv("QSG_RENDER_LOOP", decision.loop.toUtf8());
}
