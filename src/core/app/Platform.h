#pragma once

#include <QString>

// The few calls that differ between operating systems.
namespace Platform {

// True when the path lies on a network file system (NFS, SMB/CIFS, a UNC path, a mapped share).
bool isNetworkPath(const QString& path);

// True where file names compare without regard to letter case (Windows, macOS).
bool fileNamesIgnoreCase();

// A program that the platform offers for a purpose, found at run time; empty when none is installed.
QString findCalculator();
QString findTextEditor();

} // namespace Platform
