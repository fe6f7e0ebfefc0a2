/*
 * Answers a file chooser from the active recorder's script.
 */
#include "platform/FileChooserRecorder.h"

bool FileChooserRecorder::Capture(const FileChooserRequest& request, bool onGuiThread, bool& ok,
                                  std::string& path)
{
    return WithActive<FileChooserRecorder>([&](FileChooserRecorder& recorder) {
        const auto answer = recorder.TakeAnswer();
        // The outer optional is empty when no answer is left, the inner for a scripted cancel.
        ok = answer.has_value() && answer->has_value();
        path = ok ? **answer : std::string();
        recorder.Keep(RecordedFileChooser{request, ok, path, onGuiThread});
    });
}
