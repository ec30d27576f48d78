#pragma once
// A tutorial hint shown over the battle field. Closing it reports to the board,
// which moves the tutorial script on. Its pictures and texts come with the
// battle-screen dialogs.
#include <string>

#include "engine/scene/Node.h"

namespace eng {
class Sprite;
}

class TutorialManager;

class Tutorial : public eng::Node {
public:
    // The sprite out-parameter is accepted and not used.
    static Tutorial* create(const std::string& text, const eng::Point& arrow, eng::Sprite** sprite,
                            bool closable);

    virtual const std::string& getEventName() const { return m_eventName; }
    virtual void setEventName(const std::string& name) { m_eventName = name; }
    virtual TutorialManager* getManager() const { return m_manager; }
    virtual void setManager(TutorialManager* manager) { m_manager = manager; }

    const std::string& getText() const { return m_text; }
    const eng::Point& getArrow() const { return m_arrow; }
    bool isClosable() const { return m_closable; }

    // Fades out, then (after 0.51 s) reports to the board and leaves the scene.
    void close(eng::Ref* sender);

protected:
    Tutorial() = default;

private:
    void didClose();

    std::string m_eventName;
    TutorialManager* m_manager = nullptr;
    std::string m_text;
    eng::Point m_arrow;
    bool m_closable = false;
};
