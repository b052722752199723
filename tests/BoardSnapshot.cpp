// Writes a PNG of the board (frame and cells, 176 by 176 pixels) as a freshly opened window
// shows it, for comparison with a screenshot of the real program; with "window", of the whole
// client area.
#include "display/Form1.h"

#include <QApplication>
#include <QImage>

#include <cstdlib>
#include <iostream>
#include <string_view>

int main(int argc, char* argv[])
{
    const bool wholeWindow = argc == 3 && std::string_view(argv[2]) == "window";
    if (argc != 2 && !wholeWindow) {
        std::cerr << "usage: board_snapshot OUTPUT.png [window]\n";
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    plimo::GameState game;
    plimo::Form1 window(game);
    window.show();
    const QImage picture = (wholeWindow ? window.grab() : window.grab(QRect(0, 0, 176, 176))).toImage();
    return picture.save(QString::fromLocal8Bit(argv[1]), "PNG") ? EXIT_SUCCESS : EXIT_FAILURE;
}
