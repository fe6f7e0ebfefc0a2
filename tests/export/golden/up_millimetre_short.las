#Written by Marvolentis s.a. V:1.0
~VERSION INFORMATION
#------------------------------------------------------------------------------
 VERS. 2.0 : CWLS LOG ASCII STANDARD - VERSION 2.0
 WRAP. NO  : ONE LINE PER DEPTH STEP
~WELL INFORMATION
#MNEM.UNIT         DATA                                DESCRIPTION 
#------------------------------------------------------------------------------
 STRT.M          21.249                            :   START DEPTH
 STOP.M          20.749                            :   STOP DEPTH
 STEP.M          -0.100                            :   STEP VALUE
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
     Notes: The log is recorded in Up Mode.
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
   21.249     12.34   -999.25   -999.25
   21.149     12.35   -999.25   -999.25
   21.049     12.36    100.00    250.00
   20.949     12.37    101.00    500.00
   20.849   -999.25    102.00    750.00
   20.749   -999.25    103.00   1000.00