#pragma once
#include <QImage>
#include <QRect>
#include <string>

class QPrinter;

// Where the scope picture goes on a page of `pageWidth` x `pageHeight` pixels:
// 50 pixels from the left, an eighth of the page down, 150 pixels narrower
// than the page and 3.33 times wider than high.
QRect ScopePageRect(int pageWidth, int pageHeight);

// Prints one page: the title above the picture, the date and the run file at
// the bottom. False when the printer refused the job.
bool PrintScopePage(QPrinter& printer, const QImage& picture, const std::string& title,
                    const std::string& date, const std::string& runFile);
