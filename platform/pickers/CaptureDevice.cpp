#include "platform/pickers/CaptureDevice.h"

#include "platform/core/Settings.h"

extern "C" {
#include <libavdevice/avdevice.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
}

#include <QRegularExpression>
#include <dlfcn.h>
#include <mutex>

namespace platform {
namespace {

QString ffmpegError(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return QString::fromLocal8Bit(text);
}

// FFmpeg's device library drags in sound servers, filters and speech engines, tens of MB that
// every start would map and relocate; it is loaded when a device is first opened. It stays loaded
// for the rest of the run: FFmpeg keeps pointers to the devices it registers, and the libraries it
// brings keep their own allocations.
QString registerDevices()
{
    struct Loaded {
        void* library;
        QString failure;
    };
    static const Loaded loaded = [] {
        const QByteArray name = "libavdevice.so." + QByteArray::number(LIBAVDEVICE_VERSION_MAJOR);
        Loaded result { dlopen(name.constData(), RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE), {} };
        using RegisterAll = void (*)();
        auto registerAll = result.library ? reinterpret_cast<RegisterAll>(dlsym(result.library, "avdevice_register_all")) : nullptr;
        if (registerAll)
            registerAll();
        else
            result.failure = QStringLiteral("FFmpeg's device library cannot be loaded: %1").arg(QString::fromLocal8Bit(dlerror()));
        return result;
    }();
    return loaded.failure;
}

}

void quietFfmpegLog()
{
    av_log_set_level(AV_LOG_FATAL);
}

CaptureDevice CaptureDevice::fromSetting()
{
    return parse(Settings::string(QStringLiteral("cameraDevice")));
}

CaptureDevice CaptureDevice::parse(const QString& setting)
{
    const QString value = setting.trimmed();
    if (value.isEmpty())
        return { QStringLiteral("v4l2"), QStringLiteral("/dev/video0") };
    static const QRegularExpression prefixed(QStringLiteral("^([a-z0-9_]+):(.*)$"));
    const QRegularExpressionMatch match = prefixed.match(value);
    if (match.hasMatch())
        return { match.captured(1), match.captured(2) };
    return { QStringLiteral("v4l2"), value };
}

ffmpeg::FormatPtr CaptureDevice::open(QString* error) const
{
    if (QString failure = registerDevices(); !failure.isEmpty()) {
        *error = failure;
        return nullptr;
    }
    quietFfmpegLog();

    const QByteArray formatName = format.toUtf8();
    const AVInputFormat* input = av_find_input_format(formatName.constData());
    if (!input) {
        *error = QStringLiteral("FFmpeg has no input %1").arg(format);
        return nullptr;
    }
    AVFormatContext* raw = nullptr;
    const QByteArray url = target.toUtf8();
    if (const int status = avformat_open_input(&raw, url.constData(), input, nullptr); status < 0) {
        *error = QStringLiteral("%1 cannot be opened: %2").arg(describe(), ffmpegError(status));
        return nullptr;  // avformat_open_input frees the context on failure
    }
    ffmpeg::FormatPtr context(raw);
    if (const int status = avformat_find_stream_info(context.get(), nullptr); status < 0) {
        *error = QStringLiteral("%1 gives no stream information: %2").arg(describe(), ffmpegError(status));
        return nullptr;
    }
    if (av_find_best_stream(context.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0) < 0) {
        *error = QStringLiteral("%1 gives no picture").arg(describe());
        return nullptr;
    }
    return context;
}

}
