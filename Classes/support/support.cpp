#include "support/support.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Node.h"
#include "support/Assert.h"

const char* mlModulePath(const char* file, char* buffer, unsigned size) {
    const char* start = file;
    for (const char* p = std::strstr(file, "Classes/"); p; p = std::strstr(p + 1, "Classes/")) {
        start = p;
    }
    std::snprintf(buffer, size, "%s", start);
    if (char* dot = std::strrchr(buffer, '.'); dot && !std::strchr(dot, '/')) {
        *dot = '\0';
    }
    return buffer;
}

void mlAssertionFailed(const char* file, int line, const char* signature, const char* condition) {
    char module[512];
    char message[2048];
    std::snprintf(message, sizeof(message), "%s:%d: %s: assertion failed: %s",
                  mlModulePath(file, module, sizeof(module)), line, signature, condition);
    eng::fatal(message);
}

// The formatting buffer is static, as the callers are all on the frame-loop thread.
static char s_buffer[64];

std::string intToStr(int value) {
    // The digits "%d" gives, without the formatting machinery.
    return std::to_string(value);
}

std::string floatToStr(float value) {
    std::snprintf(s_buffer, sizeof(s_buffer), "%.2f", value);
    return s_buffer;
}

int strToInt(std::string text) {
    return text.empty() ? 0 : std::atoi(text.c_str());
}

float strToFloat(std::string text) {
    return text.empty() ? 0.f : static_cast<float>(std::strtod(text.c_str(), nullptr));
}

eng::Point strToPoint(std::string text) {
    size_t k = text.find('x');
    if (k == std::string::npos) {
        return eng::Point();
    }
    return eng::Point(strToFloat(text.substr(0, k)), strToFloat(text.substr(k + 1)));
}

// Every piece before a comma counts, empty ones too; the tail after the last comma
// only when it is not empty, so "10,20," is two pieces and "" is one empty piece.
void split(std::vector<std::string>& list, std::string text) {
    size_t start = 0;
    size_t comma = text.find(',');
    if (comma == std::string::npos) {
        list.push_back(text);
        return;
    }
    while (comma != std::string::npos) {
        list.push_back(text.substr(start, comma - start));
        start = comma + 1;
        comma = text.find(',', start);
    }
    if (start < text.size()) {
        list.push_back(text.substr(start));
    }
}

bool checkPointInNode(eng::Node* node, eng::Point point) {
    eng::Rect box = node->getBoundingBox();
    if (node->getParent()) {
        point = node->getParent()->convertToNodeSpace(point);
    }
    if (point.x > box.getMinX() && point.x < box.getMaxX() && point.y > box.getMinY() &&
        point.y < box.getMaxY()) {
        return true;
    }
    // The children get the converted point as if it were a world point, which is
    // right while the node's parent sits at the world origin unscaled.
    for (eng::Node* child : node->getChildren()) {
        ML_ASSERT(child);
        if (checkPointInNode(child, point)) {
            return true;
        }
    }
    return false;
}

void computePointsByRadius(std::vector<eng::Point>& points, float radius, unsigned count, float startAngle) {
    points.resize(count);
    const double pi = 3.14159265358979323846;
    for (unsigned i = 0; i < count; ++i) {
        double angle = 2.0 * pi * i / count + startAngle * pi / 180.0;
        points[i] = eng::Point(static_cast<float>(radius * std::cos(angle)),
                               static_cast<float>(radius * std::sin(angle)));
    }
}

long mlRandom() {
    return lrand48();
}

float mlRandomFloat() {
    float value = static_cast<float>(static_cast<double>(lrand48()) / 2147483648.0);
    // The largest draws round up to 1 in float; keep the range half-open.
    return value < 1.f ? value : std::nextafter(1.f, 0.f);
}

std::string m_image_directory(const std::string& name, unsigned tailLength, unsigned variants) {
    size_t cut = name.size() >= tailLength ? name.size() - tailLength : 0;
    long variant = variants ? mlRandom() % variants : 0;
    return name.substr(0, cut) + "." + std::to_string(variant) + name.substr(cut);
}

void runShownAction(eng::Node* node, eng::Action* action) {
    if (!eng::Engine::shared().areFramesUnseen()) {
        node->runAction(action);
    }
}
