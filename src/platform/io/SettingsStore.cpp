#include "platform/io/SettingsStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QString>
#include <cerrno>
#include <cstdlib>

#include "platform/io/WriteInProgress.h"

namespace io {

struct SettingsStore::Impl {
    explicit Impl(const QString& file) : settings(file, QSettings::IniFormat) {}
    QSettings settings;
    // The file is a symbolic link: it is read, but never written through (the writer would replace
    // the file it points at). Writes are then held back from the settings object, which would
    // otherwise save them when it goes.
    bool writesRefused = false;
    bool writesHeldBack = false;
    void Set(const QString& key, const QVariant& value) {
        if (writesRefused)
            writesHeldBack = true;
        else
            settings.setValue(key, value);
    }
};

SettingsStore::SettingsStore(std::string path, std::unique_ptr<Impl> impl)
    : path_(std::move(path)), impl_(std::move(impl)) {}

SettingsStore::~SettingsStore() {
    if (impl_) Sync();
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
    const QString file = QString::fromLocal8Bit(path.c_str());
    const QFileInfo info(file);
    if (!QDir().mkpath(info.absolutePath())) return nullptr;
    if (info.exists()) {
        if (!info.isFile() || !info.isReadable()) return nullptr;
    } else {
        // Created now, as the registry creates its key, so a folder that takes no files fails here.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) return nullptr;
        if (fd >= 0) ::close(fd);
    }
    auto impl = std::make_unique<Impl>(file);
    if (impl->settings.status() != QSettings::NoError) return nullptr;
    struct stat st {};
    impl->writesRefused = ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
    return std::unique_ptr<SettingsStore>(new SettingsStore(path, std::move(impl)));
}

namespace {

// Value names and values keep their bytes: a stored project path may hold code-page bytes, which a
// UTF-8 round trip would replace. Each byte maps to the character of the same number and back.
QString Key(const std::string& name) {
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

std::string Bytes(const QString& text) {
    const QByteArray bytes = text.toLatin1();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// A value the INI reader took for a list (it holds an unquoted comma) is the text as written.
std::optional<QString> Text(const QVariant& v) {
    if (!v.isValid()) return std::nullopt;
    if (v.typeId() == QMetaType::QStringList) return v.toStringList().join(QLatin1Char(','));
    return v.toString();
}

// A DWORD as decimal (with sign) or 0x hex. Octal is not a thing here: "010" is ten.
std::optional<std::int64_t> ParseDword(const QString& raw) {
    const QString text = raw.trimmed();
    bool ok = false;
    qlonglong wide = 0;
    if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        wide = text.mid(2).toLongLong(&ok, 16);
        ok = ok && !text.mid(2).startsWith(QLatin1Char('-')) && !text.mid(2).startsWith(QLatin1Char('+'));
    } else {
        wide = text.toLongLong(&ok, 10);
    }
    if (!ok) return std::nullopt;
    return wide;
}

}  // namespace

bool SettingsStore::ReadDword(const std::string& name, std::int32_t& value) const {
    const auto text = Text(impl_->settings.value(Key(name)));
    if (!text) return false;
    const auto wide = ParseDword(*text);
    // A DWORD is 32 bits: 4294967295 reads back as -1, as the desktop's registry gives it.
    if (!wide || *wide < INT32_MIN || *wide > static_cast<std::int64_t>(UINT32_MAX)) return false;
    value = static_cast<std::int32_t>(static_cast<std::uint32_t>(*wide));
    return true;
}

bool SettingsStore::ReadString(const std::string& name, std::string& value) const {
    const auto text = Text(impl_->settings.value(Key(name)));
    if (!text) return false;
    value = Bytes(*text);
    return true;
}

void SettingsStore::WriteDword(const std::string& name, std::int32_t value) {
    impl_->Set(Key(name), static_cast<int>(value));
}

void SettingsStore::WriteString(const std::string& name, const std::string& value) {
    impl_->Set(Key(name), Key(value));
}

bool SettingsStore::Sync() {
    if (impl_->writesHeldBack) return false;
    {
        // The store takes a lock file beside the file and writes through a temporary: an end request
        // waits until both are gone.
        const WriteInProgress writing;
        impl_->settings.sync();
    }
    return impl_->settings.status() == QSettings::NoError;
}

std::optional<std::string> SettingsStore::ComPortDevice(int comNumber) const {
    const auto text = Text(impl_->settings.value(QStringLiteral("ComPorts/COM%1").arg(comNumber)));
    if (!text || text->trimmed().isEmpty()) return std::nullopt;
    return Bytes(text->trimmed());
}

void SettingsStore::SetComPortDevice(int comNumber, const std::string& device) {
    impl_->Set(QStringLiteral("ComPorts/COM%1").arg(comNumber), Key(device));
}

}  // namespace io
