#include "platform/io/SettingsStore.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QString>
#include <cstdlib>

namespace io {

struct SettingsStore::Impl {
    explicit Impl(const QString& file) : settings(file, QSettings::IniFormat) {}
    QSettings settings;
};

SettingsStore::SettingsStore(std::string path, std::unique_ptr<Impl> impl)
    : path_(std::move(path)), impl_(std::move(impl)) {}

SettingsStore::~SettingsStore() {
    if (impl_) impl_->settings.sync();
}

std::string SettingsStore::DefaultPath(const std::string& programName) {
    std::string base;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = std::string(home) + "/.config";
    } else {
        base = ".config";
    }
    return base + "/Quenmar/" + programName + ".ini";
}

std::unique_ptr<SettingsStore> SettingsStore::Open(const std::string& programName) {
    return OpenFile(DefaultPath(programName));
}

std::unique_ptr<SettingsStore> SettingsStore::OpenFile(const std::string& path) {
    const QString file = QString::fromStdString(path);
    const QFileInfo info(file);
    if (!QDir().mkpath(info.absolutePath())) return nullptr;
    if (info.exists() && (!info.isFile() || !info.isReadable())) return nullptr;
    auto impl = std::make_unique<Impl>(file);
    if (impl->settings.status() != QSettings::NoError) return nullptr;
    return std::unique_ptr<SettingsStore>(new SettingsStore(path, std::move(impl)));
}

bool SettingsStore::ReadDword(const std::string& name, std::int32_t& value) const {
    const QVariant v = impl_->settings.value(QString::fromStdString(name));
    if (!v.isValid()) return false;
    bool ok = false;
    const QString text = v.toString().trimmed();
    // A DWORD is 32 bits: 4294967295 reads back as -1, as the desktop's registry gives it.
    const qlonglong wide = text.toLongLong(&ok, 0);
    if (!ok || wide < INT32_MIN || wide > static_cast<qlonglong>(UINT32_MAX)) return false;
    value = static_cast<std::int32_t>(static_cast<std::uint32_t>(wide));
    return true;
}

bool SettingsStore::ReadString(const std::string& name, std::string& value) const {
    const QVariant v = impl_->settings.value(QString::fromStdString(name));
    if (!v.isValid()) return false;
    value = v.toString().toStdString();
    return true;
}

void SettingsStore::WriteDword(const std::string& name, std::int32_t value) {
    impl_->settings.setValue(QString::fromStdString(name), static_cast<int>(value));
}

void SettingsStore::WriteString(const std::string& name, const std::string& value) {
    impl_->settings.setValue(QString::fromStdString(name), QString::fromStdString(value));
}

bool SettingsStore::Sync() {
    impl_->settings.sync();
    return impl_->settings.status() == QSettings::NoError;
}

std::optional<std::string> SettingsStore::ComPortDevice(int comNumber) const {
    const QVariant v = impl_->settings.value(QStringLiteral("ComPorts/COM%1").arg(comNumber));
    if (!v.isValid() || v.toString().isEmpty()) return std::nullopt;
    return v.toString().toStdString();
}

}  // namespace io
