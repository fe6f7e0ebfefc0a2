#pragma once
#include <QWidget>
#include <functional>

// The 256 levels of the depth-log image's colour table as bands across the
// width, in greys while `greys` says so.
class PaletteBar : public QWidget
{
public:
    explicit PaletteBar(std::function<bool()> greys, QWidget* parent = nullptr);
    // The level a column of a bar `width` pixels wide shows.
    static int LevelAt(int x, int width);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::function<bool()> greys_;
};
