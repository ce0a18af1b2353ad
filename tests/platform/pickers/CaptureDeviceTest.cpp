/*
 * Checks how the camera setting becomes an ffmpeg input format and target, and that the camera is
 * reported available just when that input opens.
 */
#include "PickerFixture.h"

#include "platform/pickers/CaptureDevice.h"

namespace {

using platform::CaptureDevice;
using platform::ImagePickerController;

TEST(CaptureDevice, SettingNamesAnFfmpegInput)
{
    // A blank setting falls back to v4l2 on /dev/video0, and a bare path means v4l2. Otherwise the
    // text before the first colon is the format, so "x11grab::0.0" keeps ":0.0" and a lavfi graph
    // keeps its own colons.
    const struct {
        const char* setting;
        const char* format;
        const char* target;
    } cases[] = {
        { "", "v4l2", "/dev/video0" },
        { "  ", "v4l2", "/dev/video0" },
        { "/dev/video1", "v4l2", "/dev/video1" },
        { "v4l2:/dev/video2", "v4l2", "/dev/video2" },
        { "lavfi:testsrc=size=320x240:rate=25", "lavfi", "testsrc=size=320x240:rate=25" },
        { "x11grab::0.0", "x11grab", ":0.0" },
    };
    for (const auto& c : cases) {
        const CaptureDevice device = CaptureDevice::parse(c.setting);
        EXPECT_EQ(device.format, c.format) << c.setting;
        EXPECT_EQ(device.target, c.target) << c.setting;
    }
}

class CameraAvailability : public PickerTest { };

TEST_F(CameraAvailability, AvailableExactlyWhenTheDeviceOpens)
{
    useSettings("lavfi:testsrc=size=160x120:rate=25");
    EXPECT_TRUE(ImagePickerController::isSourceTypeAvailable(ImagePickerController::SourceType::Camera));
    // One input per way of failing: a missing device file, an unknown input format, and a filter
    // lavfi does not know.
    for (const char* absent : { "v4l2:/dev/tavik-no-camera", "nosuchinput:anything", "lavfi:nosuchfilter" }) {
        useSettings(absent);
        EXPECT_FALSE(ImagePickerController::isSourceTypeAvailable(ImagePickerController::SourceType::Camera)) << absent;
        QString error;
        EXPECT_FALSE(CaptureDevice::fromSetting().open(&error));
        EXPECT_FALSE(error.isEmpty());
    }
    // The library is always there to browse, even when its folder is not.
    EXPECT_TRUE(ImagePickerController::isSourceTypeAvailable(ImagePickerController::SourceType::PhotoLibrary));
}

}
