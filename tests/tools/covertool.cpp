// velto-covertool: draws album covers for generated benchmark libraries: each one distinct (its own
// colours and shapes from a seed) and with the detail of a real cover, so its JPEG is about as large and as
// slow to decode as one.
//   velto-covertool SIDE SEED OUT.jpg
//   velto-covertool --batch          (lines of SIDE, SEED and OUT separated by tabs on standard input)
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRandomGenerator>

#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>

namespace {

bool makeCover(int side, quint32 seed, const QString& out) {
    if (side < 16 || side > 8000) return false;
    QRandomGenerator random(seed);
    QImage image(side, side, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient ground(0, 0, side, side);
    ground.setColorAt(0, QColor::fromHsv(int(random.bounded(360)), 180, 230));
    ground.setColorAt(1, QColor::fromHsv(int(random.bounded(360)), 200, 70));
    p.fillRect(image.rect(), ground);
    // Shapes of every size, some see-through: edges and blends are what make a real cover's JPEG large.
    const int shapes = 60 + int(random.bounded(60));
    for (int i = 0; i < shapes; ++i) {
        const int w = 4 + int(random.bounded(side / 3));
        const int h = 4 + int(random.bounded(side / 3));
        const QRect box(int(random.bounded(side)) - w / 2, int(random.bounded(side)) - h / 2, w, h);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromHsv(int(random.bounded(360)), int(random.bounded(256)),
                                   int(random.bounded(256)), 80 + int(random.bounded(176))));
        if (i % 3 == 0)
            p.drawEllipse(box);
        else
            p.drawRect(box);
    }
    p.end();
    // A fine grain over the whole picture, as a photograph or a print scan has.
    for (int y = 0; y < side; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < side; ++x) {
            const int n = int(random.bounded(13)) - 6;
            const QRgb c = row[x];
            row[x] = qRgb(std::clamp(qRed(c) + n, 0, 255), std::clamp(qGreen(c) + n, 0, 255),
                          std::clamp(qBlue(c) + n, 0, 255));
        }
    }
    return image.save(out, "JPG", 88);
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc == 2 && std::string(argv[1]) == "--batch") {
        int failures = 0;
        std::string line;
        while (std::getline(std::cin, line)) {
            std::stringstream in(line);
            std::string side, seed, out;
            if (!std::getline(in, side, '\t') || !std::getline(in, seed, '\t') || !std::getline(in, out))
                continue;
            if (!makeCover(std::stoi(side), quint32(std::stoul(seed)), QString::fromStdString(out))) {
                std::fprintf(stderr, "cannot make %s\n", out.c_str());
                ++failures;
            }
        }
        return failures == 0 ? 0 : 1;
    }
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s SIDE SEED OUT.jpg | --batch\n", argv[0]);
        return 2;
    }
    return makeCover(std::atoi(argv[1]), quint32(std::strtoul(argv[2], nullptr, 10)),
                     QString::fromLocal8Bit(argv[3]))
               ? 0
               : 1;
}
