// The bitmap-font reader and text layout: the first line of the input is laid
// out in the font the rest describes, wrapped and unwrapped, in every alignment.
#include <string>

#include "FuzzSupport.h"
#include "engine/base/Ref.h"
#include "engine/data/BitmapFont.h"
#include "engine/data/TextLayout.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::silenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    size_t newline = input.find('\n');
    std::string text = newline == std::string::npos ? input : input.substr(0, newline);
    std::string font = newline == std::string::npos ? input : input.substr(newline + 1);
    eng::RefPtr<eng::BitmapFont> parsed(eng::BitmapFont::createFromText(font, "fonts/fuzz.fnt"));
    if (!parsed) {
        text = "Isle Guard 1234\nwave 3 of 10";
        parsed = eng::BitmapFont::createFromText(input, "fonts/fuzz.fnt");
    }
    if (parsed) {
        for (eng::TextAlignment alignment :
             {eng::TextAlignment::Left, eng::TextAlignment::Center, eng::TextAlignment::Right}) {
            eng::layoutText(*parsed, text, alignment, 0.f);
            eng::layoutText(*parsed, text, alignment, 120.f);
        }
        eng::layoutText(*parsed, text, eng::TextAlignment::Left, 1.f);
    }
    eng::AutoreleasePool::shared().drain();
    return 0;
}
