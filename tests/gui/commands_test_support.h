#pragma once
// The main window's command tests: a main window with its own working folder, icon
// and picture files built in code, and modal drivers standing in for the person in
// the editor wizard and the icon list window.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/icon_fixtures.h"
#include "gui/app/main_window.h"
#include "gui/editor/icon_editor.h"
#include "gui/iconlist/list_icons.h"
#include "gui/vcl/answers.h"
#include "gui_test_support.h"

namespace commandstest {

namespace fs = std::filesystem;
namespace vt = vcl::testing;

// The wizard run to "Finish" at the depth of ComboBox2's item `depthItem` (5: 32 bits,
// 2: 8 bits), at the size it proposes, through whichever pages "Next >>" shows.
inline vcl::ModalDriver finishWizard(int depthItem = 5) {
    return [depthItem](vcl::TForm& f) {
        auto* w = dynamic_cast<editor::TIconEditor*>(&f);
        ASSERT_NE(w, nullptr) << "the editor wizard was expected";
        w->BitBtn1Click();  // Next >>: the editing page, or for an opaque picture the transparency page
        if (w->ActivePage() == w->TabSheet2) w->BitBtn2Click();  // its Next >>, nothing made transparent
        w->BitBtn6Click();  // Next >>: the colour depth page
        w->ComboBox2->setCurrentIndex(depthItem);
        w->BitBtn3Click();  // Finish
    };
}

// Closes whatever window opens with Cancel, and counts it.
struct CancelCounter {
    int opened = 0;
    vcl::ModalDriver driver() {
        return [this](vcl::TForm& f) {
            ++opened;
            f.setModalResult(vcl::mrCancel);
        };
    }
};

class CommandsTest : public ::testing::Test {
protected:
    void SetUp() override { window = std::make_unique<app::TGlyphsmith>(); }
    void TearDown() override { window.reset(); }

    fs::path dir() const { return tmp.path(); }
    std::string at(const std::string& name) const { return (tmp.path() / name).string(); }
    std::string workIcon() const { return window->WorkFolder + "eitemp.ico"; }

    // Loads `path` as the drop and command-line entries do.
    void load(const std::string& path) {
        app::CurrentFile = path;
        window->suiButton1->Tag = 1;
        window->suiButton1Click();
    }

    // 48 x 48 RGBA: the left half opaque (red 200, green 30, blue 10), the right half
    // fully transparent.
    std::string writePngWithAlpha(const std::string& name) {
        iconfix::PngLayout s;
        s.width = s.height = 48;
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 48; ++x)
                for (uint32_t v : x < 24 ? std::vector<uint32_t>{200, 30, 10, 255} : std::vector<uint32_t>{0, 0, 0, 0})
                    s.samples.push_back(v);
        const std::string path = at(name);
        testsupport::writeFile(path, iconfix::makePng(s));
        return path;
    }

    // An icon file of opaque 32-bit images, side i x i of colour 0xRRGGBB each.
    std::string writeIcon(const std::string& name, const std::vector<std::pair<int, uint32_t>>& images,
                          uint16_t type = 1) {
        std::vector<std::vector<uint8_t>> dibs;
        for (const auto& [side, rgb] : images) dibs.push_back(iconfix::plainDib(side, side, 32, 0xFF000000u | rgb));
        const std::string path = at(name);
        testsupport::writeFile(path, iconfix::makeIconFile(dibs, type));
        return path;
    }

    // The icon files still in the working folder besides the work icon file.
    std::vector<std::string> iconImageFiles() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(window->WorkFolder)) {
            const std::string n = e.path().filename().string();
            if (n.rfind("ic", 0) == 0 && n != "icxor.bmp") names.push_back(n);
        }
        return names;
    }

    guitest::ScopedTmpdir tmp;
    std::unique_ptr<app::TGlyphsmith> window;
};

}  // namespace commandstest
