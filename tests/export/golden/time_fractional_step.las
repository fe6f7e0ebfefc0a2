#Written by Marvolentis s.a. V:1.0
~VERSION INFORMATION
#------------------------------------------------------------------------------
 VERS. 2.0 : CWLS LOG ASCII STANDARD - VERSION 2.0
 WRAP. NO  : ONE LINE PER DEPTH STEP
~WELL INFORMATION
#MNEM.UNIT         DATA                                DESCRIPTION 
#------------------------------------------------------------------------------
 STRT.M          10.000                            :   START DEPTH
 STOP.M          10.060                            :   STOP DEPTH
 STEP.M           0.015                            :   STEP VALUE
 NULL.         -999.250                            :   NULL VALUE
 COMP.    Borehole Surveys Ltd                     :   COMPANY NAME
 WELL.    BH-07                                    :   WELL NAME
 FLD.     North % Field                            :   FIELD NAME
 LOC.     N/A                                      :   LOCATION
 CTRY.    Utopia                                   :   COUNTRY
 CNTY.    N/A                                      :   COUNTY
 STAT.    N/A                                      :   STATE
 SRVC.    Gamma Logging                            :   SERVICE COMPANY NAME
 DATE.    03 March 2024                            :   DATE
 UWI.     UWI-0042                                 :   UNIQUE WELL IDENTIFIER
 API.     UWI-0042                                 :   API REFERENCE NUMBER
~OTHER INFORMATION SECTION
#------------------------------------------------------------------------------
     Notes: The log is recorded in Time Mode.
#------------------------------------------------------------------------------
~CURVE INFORMATION
#MNEM.UNIT         API CODE              CURVE DESCRIPTION
#------------------------------------------------------------------------------
 DEPTH     .M                                 :  Depth        
 SPEED     .M/Min                             :  Logging speed
 GAMMA     .CPS                               :  Natural gamma
 WIN1	   .CPS                               :  Gamma window 1 
#------------------------------------------------------------------------------
~A  DEPTH     SPEED     GAMMA     WIN1
   10.000     12.34    100.00    250.00
   10.015     12.35    101.00    500.00
   10.030     12.36    102.00    750.00
   10.045     12.37    103.00   1000.00
   10.060     12.38    104.00   1250.00