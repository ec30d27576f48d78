#pragma once
// A tutorial hint shown over the battle field: the general in the lower-left
// corner, a speech cloud with the message beside him and a bobbing arrow at the
// spot the hint is about. Closing it reports to the board, which moves the
// tutorial script on. The cloud is its only touchable item.
#include <string>

#include "engine/ui/Menu.h"

namespace eng {
class Label;
class MenuItemSprite;
class Sprite;
}  // namespace eng

class TutorialManager;

class Tutorial : public eng::Menu {
public:
    // text is a language key; arrow is where the arrow points, in the battle
    // scene's coordinates. The sprite out-parameter is accepted and not used.
    static Tutorial* create(const std::string& text, const eng::Point& arrow, eng::Sprite** sprite,
                            bool closable);

    virtual const std::string& getEventName() const { return m_eventName; }
    virtual void setEventName(const std::string& name) { m_eventName = name; }
    virtual TutorialManager* getManager() const { return m_manager; }
    virtual void setManager(TutorialManager* manager) { m_manager = manager; }

    const std::string& getText() const { return m_text; }
    const eng::Point& getArrow() const { return m_arrow; }
    bool isClosable() const { return m_closable; }

    eng::Label* getMessage() const { return m_message; }
    eng::Label* getCloseHint() const { return m_closeHint; }
    eng::MenuItemSprite* getCloud() const { return m_cloud; }
    eng::Sprite* getGeneral() const { return m_general; }
    bool isClosing() const { return m_closing; }

    // Fades out, then (after 0.51 s) reports to the board and leaves the scene.
    // Calling it again while it fades changes nothing.
    void close(eng::Ref* sender);

protected:
    Tutorial() = default;
    virtual bool initWithText(const std::string& text, const eng::Point& arrow, bool closable);

private:
    void didClose();

    std::string m_eventName;
    TutorialManager* m_manager = nullptr;
    eng::Label* m_message = nullptr;
    eng::Label* m_closeHint = nullptr;
    eng::MenuItemSprite* m_cloud = nullptr;
    eng::Sprite* m_general = nullptr;

    std::string m_text;
    eng::Point m_arrow;
    bool m_closable = false;
    bool m_closing = false;
};
