#pragma once
// Builds "Scene_Game": the hospital's controller, the floor plan with its nav mesh and solids
// (HospitalLayout / HospitalWorld), and the hospital camera "Main Camera" with the light.
void BuildHospitalScene();
