#pragma once

#include "platform/pickers/ImagePickerController.h"
#include "platform/pickers/PhotoPickerController.h"
#include "tests/support/TempHome.h"

#include <QImageIOHandler>
#include <QList>
#include <QVariantMap>
#include <functional>
#include <gtest/gtest.h>

// A fresh home with its own photo library folder, and what the pickers told their delegate.
class PickerTest : public ::testing::Test,
                   public platform::ImagePickerControllerDelegate,
                   public platform::PhotoPickerControllerDelegate {
protected:
    testsupport::TempHome home;
    QString library = home.root() + "/Pictures";

    // Settings naming the library and `cameraDevice`.
    void useSettings(const QString& cameraDevice = {});
    // A file made by the ffmpeg tool at a path relative to the library.
    QString makeWithFfmpeg(const QString& relativePath, const QStringList& ffmpegArguments);
    QString writePhoto(const QString& relativePath, const QImage& image,
        QImageIOHandler::Transformations transformation = QImageIOHandler::TransformationNone);
    QString writeFile(const QString& relativePath, const QByteArray& bytes);

    // Spins the event loop until `done` holds; false after `seconds`.
    static bool waitFor(const std::function<bool()>& done, int seconds = 30);
    static void runUntilIdle();

    void imagePickerControllerDidFinishPickingMediaWithInfo(platform::ImagePickerController&, const QVariantMap& info) override
    {
        movieInfo.append(info);
    }
    void imagePickerControllerDidCancel(platform::ImagePickerController&) override { ++cancels; }
    void photoPickerControllerDidFinishPickingMediaWithInfo(platform::PhotoPickerController&, const QList<QVariantMap>& info) override
    {
        photoRecords.append(info);
    }
    void photoPickerControllerDidCancel(platform::PhotoPickerController&) override { ++cancels; }

    QList<QVariantMap> movieInfo;
    QList<QList<QVariantMap>> photoRecords;
    int cancels { 0 };
};
