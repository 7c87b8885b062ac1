#pragma once
// The icon list window tests' fixture: a scratch folder with a working folder in it,
// icon files built in code, and a list window filled the way Load Image fills it.
#include <QApplication>
#include <QLayout>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/icon_fixtures.h"
#include "core/iconfile/split.h"
#include "gui/iconlist/list_icons.h"
#include "gui/vcl/answers.h"
#include "gui/vcl/screen_cursor.h"

namespace iconlisttest {

namespace fs = std::filesystem;

// One uniform, opaque 32-bit image: w x h of colour 0xRRGGBB.
struct Img {
    int w, h;
    uint32_t rgb;
};

class IconListTest : public ::testing::Test {
protected:
    void SetUp() override {
        iconlist::ColCount = 2;
        iconlist::SelFrame = gs::kNoSelectionFrame;
        iconlist::AddBatch = 0;
        vcl::setScreenCursor(vcl::TCursor::crDefault);
        fs::create_directory(work());
        list = std::make_unique<iconlist::TListIcons>();
        list->WorkFolder = (work() / "").string();
    }
    void TearDown() override {
        list.reset();
        vcl::setScreenCursor(vcl::TCursor::crDefault);
    }

    fs::path work() const { return dir.path() / "work"; }
    std::string at(const std::string& name) const { return (dir.path() / name).string(); }

    // An icon file of the given images at `name` in the scratch folder.
    std::string writeIcon(const std::string& name, const std::vector<Img>& images) {
        std::vector<std::vector<uint8_t>> dibs;
        for (const Img& i : images) dibs.push_back(iconfix::plainDib(i.w, i.h, 32, 0xFF000000u | i.rgb));
        const std::string path = at(name);
        testsupport::writeFile(path, iconfix::makeIconFile(dibs));
        return path;
    }

    // Fills the list by splitting `source`, as Load Image does.
    void fill(const std::string& source) { EXPECT_TRUE(list->FillFrom(source)); }
    // A list of `n` 32 x 32 icons of distinct colours.
    void fillWith(int n) {
        std::vector<Img> images;
        for (int i = 0; i < n; ++i) images.push_back({32, 32, 0x102030u * static_cast<uint32_t>(i + 1)});
        fill(writeIcon("src.ico", images));
    }

    // Shows the window (offscreen) so that its scroll box has a client area of w x h.
    // The tests take any size, also below the window's minimum.
    void showWithClient(int w, int h) {
        list->setMinimumSize(0, 0);
        list->show();
        QApplication::processEvents();
        const QSize frame = list->size() - list->ScrollBox1->contentsRect().size();
        list->resize(QSize(w, h) + frame);
        list->layout()->activate();
        QApplication::processEvents();
        ASSERT_EQ(list->ScrollBox1->contentsRect().size(), QSize(w, h));
    }

    // The picture's pixel at (x, y) as the window draws it.
    gs::TColor px(int x, int y) const { return list->drawArea({x, y, x + 1, y + 1}).pixel(0, 0); }
    int count() const { return static_cast<int>(list->IconFiles.size()); }

    testsupport::TempDir dir;
    std::unique_ptr<iconlist::TListIcons> list;
};

// 0xRRGGBB as the colour number 0x00BBGGRR a bitmap reports.
constexpr gs::TColor colorOf(uint32_t rgb) {
    return gs::RGB(static_cast<int>((rgb >> 16) & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                   static_cast<int>(rgb & 0xFF));
}

}  // namespace iconlisttest
