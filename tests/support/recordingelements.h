// A window stand-in that records every element operation, so tests can check the order of
// visible effects, and that holds the countdown as "armed for N ms" instead of a real timer.
#pragma once

#include <string>
#include <vector>

#include "training/elementoperations.h"

namespace glancework::testing {

class RecordingElements : public ElementOperations {
public:
    void setVisible(Element element, bool visible) override
    {
        log.push_back(std::string(visible ? "show " : "hide ") + elementName(element));
    }
    void setCaption(Element button, const std::string& caption) override
    {
        log.push_back(std::string("caption ") + elementName(button) + " " + caption);
    }
    void setPicture(Element layer, std::shared_ptr<const Picture>) override
    {
        log.push_back(std::string("picture ") + elementName(layer));
    }
    void repaintNow(Element layer) override { log.push_back(std::string("repaint ") + elementName(layer)); }
    void setInstructionsText(const std::vector<std::string>& lines) override
    {
        log.push_back("text " + std::to_string(lines.size()) + " lines");
    }
    void setListFolder(const std::string& folder) override { log.push_back("folder " + folder); }
    void startCountdown(int milliseconds) override
    {
        armedFor = milliseconds;
        log.push_back("start " + std::to_string(milliseconds));
    }
    void stopCountdown() override
    {
        armedFor = -1;
        log.push_back("stop");
    }

    // Returns the log since the last call and starts a new one.
    std::vector<std::string> take()
    {
        std::vector<std::string> taken;
        taken.swap(log);
        return taken;
    }

    std::vector<std::string> log;
    int armedFor = -1; // the pending expiry's interval; -1 when none is pending
};

} // namespace glancework::testing
