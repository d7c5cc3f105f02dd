#pragma once

#include <QString>

// The organisation's row of SysInfo as the company information window edits it (the name is stored in
// F_Code and the address in F_Name); the backup folder is held with it and written back unchanged.
struct CompanyInfo {
    QString name;
    QString address;
    QString manager;
    QString phone;
    QString mobile;
    QString homepage;
    QString email;
    QString backupFolder;
    QString legalPerson;
    QString profile;
};
